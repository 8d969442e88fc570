#pragma once
// A task's files and links as one classified list: uploaded files, files embedded in the rich
// description, links written in the description and links pasted into comments. Also the row
// helpers (readable file name, link label, host and key), the inline-picture test and the text
// extraction the knowledge base stores with a file. Pure functions, safe on any thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "foundation/enum_table.h"
#include "foundation/json_value.h"
#include "models/extracted_text.h"
#include "models/knowledge_attachment.h"
#include "models/task_attachment.h"
#include "models/rich_text.h"
#include "models/task_file_kind.h"

namespace velmora {

namespace TaskFiles {

enum class Source { added, description, comment };

}  // namespace TaskFiles

template <>
struct EnumTable<TaskFiles::Source> {
    static constexpr std::array values{EnumCase{TaskFiles::Source::added, "added"},
                                       EnumCase{TaskFiles::Source::description, "description"},
                                       EnumCase{TaskFiles::Source::comment, "comment"}};
};

namespace TaskFiles {

struct Item {
    QString id;  // upload: its UUID upper-case; "d:" + URL from the description; "c:" + URL from a comment
    Source source = Source::added;
    Kind kind = Kind::file;
    QString name;
    QString url;
    std::optional<qint64> size;
    std::optional<TaskAttachment> attachment;

    friend bool operator==(const Item&, const Item&) = default;
};
size_t qHash(const Item& item, size_t seed = 0);

// Every entry once per link key; the first one wins (uploads, then description, then comments).
QList<Item> items(const QList<TaskAttachment>& attachments, const std::optional<JSONValue>& description,
                  const QStringList& comments);

// Equal for two spellings of one link (scheme added, trailing slashes dropped, lower case).
QString linkKey(const QString& link);
// Host without "www." followed by the path; the text itself when it has no host.
QString linkLabel(const QString& link);
QString linkHost(const QString& link);
// Whether the file is a picture that can be shown inline.
bool isImage(const QString& name, const std::optional<QString>& mimeType);

}  // namespace TaskFiles


}  // namespace velmora
