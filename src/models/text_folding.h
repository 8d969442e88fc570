#pragma once
// Texts compared without regard to accents (and case): the forms searches and addresses match in.
#include <QString>

namespace velmora {

// Accents and other non-spacing marks removed (decomposed, marks dropped, recomposed).
QString withoutDiacritics(const QString& text);
// Lower-cased, case-folded and without diacritics. Case folding also turns the long s and the
// Kelvin sign into s and k.
QString foldCaseAndDiacritics(const QString& text);

}  // namespace velmora
