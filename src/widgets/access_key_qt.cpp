/*
 * Turns a caption into plain words by removing bracketed keys whole first, then the remaining
 * single ampersands.
 */
#include "widgets/access_key_qt.h"

#include <QRegularExpression>

namespace hopp {

QString WithoutAccessKey(const QString& caption) {
  // Refusing a second ampersand leaves "(&&)" to the loop, which reads it as "(&)".
  static const QRegularExpression bracketedKey(QStringLiteral("\\s*[(\uff08]&[^&][)\uff09]"));
  QString text = caption;
  text.remove(bracketedKey);
  QString words;
  words.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&')
      words += text[i];
    else if (i + 1 < text.size() && text[i + 1] == u'&')
      words += text[++i];  // "&&" is a shown "&"
  }
  return words;
}

}  // namespace hopp
