#pragma once
// A file found by the file search: an attachment of a task, a project or a knowledge entry.
#include <QList>
#include <QString>
#include <QUuid>

#include "foundation/enum_table.h"
#include "models/task_attachment.h"

namespace velmora {

struct FileHit {
    enum class Owner { task, project, knowledge };

    QUuid id;  // the attachment row
    QString fileName;
    QString fileUrl;
    AttachmentType fileType = AttachmentType::file;
    Owner owner = Owner::task;
    QUuid ownerId;
    QString ownerName;  // the task's title, the project's name or the entry's title
    QUuid workspaceId;
    // A knowledge file whose name lacks one of the terms: it was found by its extracted text.
    bool matchedInText = false;

    // The form names and terms are compared in: case and diacritics folded, and ’ ‘ ‛ ´ ` as "'".
    static QString normalizedForMatch(const QString& text);
    // Whether the name misses any of the terms (in that form).
    static bool nameMissesAnyTerm(const QString& fileName, const QList<QString>& terms);

    friend bool operator==(const FileHit&, const FileHit&) = default;
};
size_t qHash(const FileHit& value, size_t seed = 0);

template <>
struct EnumTable<FileHit::Owner> {
    static constexpr std::array values{EnumCase{FileHit::Owner::task, "task"}, EnumCase{FileHit::Owner::project, "project"},
                                       EnumCase{FileHit::Owner::knowledge, "knowledge"}};
};

}  // namespace velmora
