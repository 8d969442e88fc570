#include "models/file_hit.h"

#include "foundation/hashing.h"
#include "models/text_folding.h"

namespace velmora {

QString FileHit::normalizedForMatch(const QString& text) {
    QString folded = foldCaseAndDiacritics(text);
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u == 0x2019 || u == 0x2018 || u == 0x201B || u == 0x00B4 || u == 0x0060) c = u'\'';
    }
    return folded;
}

bool FileHit::nameMissesAnyTerm(const QString& fileName, const QList<QString>& terms) {
    const QString name = normalizedForMatch(fileName);
    for (const QString& term : terms)
        if (!name.contains(normalizedForMatch(term))) return true;
    return false;
}

size_t qHash(const FileHit& h, size_t seed) {
    return Hasher(seed)
        .add(h.id)
        .add(h.fileName)
        .add(h.fileUrl)
        .add(h.fileType)
        .add(h.owner)
        .add(h.ownerId)
        .add(h.ownerName)
        .add(h.workspaceId)
        .add(h.matchedInText)
        .result();
}

}  // namespace velmora
