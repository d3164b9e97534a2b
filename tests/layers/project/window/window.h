#pragma once
#include <QString>

#include "high/high.h"
