#pragma once
#include <QString>

namespace hopp {

// A caption as words, for assistive technology and tooltips: without its access key marks.
// "&Open" reads "Open", "A && B" reads "A & B", and the bracketed key that Japanese captions
// put at their end, "開く(&O)", goes whole: "開く".
QString WithoutAccessKey(const QString& caption);

}  // namespace hopp
