#include <gtest/gtest.h>

#include "platform/regexpr/reg_expr.h"
