#pragma once

// The page on expression syntax that ships with the program (docs/expression-syntax.html).

#include <QString>
#include <QStringList>

namespace gp {

// The file name of the page.
inline constexpr char kExpressionSyntaxPage[] = "expression-syntax.html";

// Where the page is looked for, in order: beside the executable, in the installed data folder
// (../share/grinpack-tool from the executable's folder), and in the source tree's docs/ folder of
// the build that made this program.
QStringList ExpressionSyntaxPageCandidates(const QString& executableDir);

// The first candidate that exists, or the empty text.
QString FindExpressionSyntaxPage(const QString& executableDir);

}  // namespace gp
