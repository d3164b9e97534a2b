#include "regex_tool/syntax_help.h"

#include <QDir>
#include <QFileInfo>

namespace gp {

QStringList ExpressionSyntaxPageCandidates(const QString& executableDir) {
  const QString page = QString::fromLatin1(kExpressionSyntaxPage);
  const QDir dir(executableDir);
  QStringList candidates{
      dir.filePath(page),
      QDir::cleanPath(dir.filePath(QStringLiteral("../share/grinpack-tool/") + page)),
  };
#ifdef GP_DOCS_SOURCE_DIR
  // A program run from its build tree finds the page where it is edited.
  candidates << QDir(QStringLiteral(GP_DOCS_SOURCE_DIR)).filePath(page);
#endif
  return candidates;
}

QString FindExpressionSyntaxPage(const QString& executableDir) {
  for (const QString& candidate : ExpressionSyntaxPageCandidates(executableDir)) {
    if (QFileInfo(candidate).isFile()) return QFileInfo(candidate).absoluteFilePath();
  }
  return {};
}

}  // namespace gp
