#include "models/text_folding.h"

namespace velmora {

QString withoutDiacritics(const QString& text) {
    QString decomposed = text.normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return decomposed.normalized(QString::NormalizationForm_C);
}

QString foldCaseAndDiacritics(const QString& text) { return withoutDiacritics(text.toLower().toCaseFolded()); }

}  // namespace velmora
