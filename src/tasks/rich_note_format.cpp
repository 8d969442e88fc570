#include "tasks/rich_note_format.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace NoteBlockTypes {

QString name(NoteBlockType type) {
    switch (type) {
    case NoteBlockType::paragraph: return u"paragraph"_s;
    case NoteBlockType::heading: return u"heading"_s;
    case NoteBlockType::bullet: return u"bulletListItem"_s;
    case NoteBlockType::numbered: return u"numberedListItem"_s;
    case NoteBlockType::check: return u"checkListItem"_s;
    case NoteBlockType::quote: return u"quote"_s;
    case NoteBlockType::code: return u"codeBlock"_s;
    case NoteBlockType::card: break;
    }
    return {};
}

std::optional<NoteBlockType> editable(const QString& name) {
    static const QHash<QString, NoteBlockType> types{
        {u"paragraph"_s, NoteBlockType::paragraph},     {u"heading"_s, NoteBlockType::heading},
        {u"bulletListItem"_s, NoteBlockType::bullet},   {u"numberedListItem"_s, NoteBlockType::numbered},
        {u"checkListItem"_s, NoteBlockType::check},     {u"quote"_s, NoteBlockType::quote},
        {u"codeBlock"_s, NoteBlockType::code},
    };
    const auto it = types.constFind(name);
    if (it == types.constEnd()) return std::nullopt;
    return *it;
}

bool isListLike(NoteBlockType type) {
    return type == NoteBlockType::bullet || type == NoteBlockType::numbered || type == NoteBlockType::check;
}

}  // namespace NoteBlockTypes

std::optional<int> ListNumbering::next(bool numbered, int depth) {
    if (!numbered) {
        counts_[depth] = 0;
        return std::nullopt;
    }
    const int number = counts_.value(depth, 0) + 1;
    counts_[depth] = number;
    return number;
}

std::optional<QUrl> openableLink(const QString& href) {
    const QUrl url(href.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.isLocalFile()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != "http"_L1 && scheme != "https"_L1 && scheme != "mailto"_L1) return std::nullopt;
    if (scheme != "mailto"_L1 && url.host().isEmpty()) return std::nullopt;
    return url;
}

QString fileKindLabel(TaskFiles::Kind kind) {
    switch (kind) {
    case TaskFiles::Kind::pdf: return u"PDF"_s;
    case TaskFiles::Kind::image: return u"Image"_s;
    case TaskFiles::Kind::sheet: return u"Spreadsheet"_s;
    case TaskFiles::Kind::doc: return u"Document"_s;
    case TaskFiles::Kind::video: return u"Video"_s;
    case TaskFiles::Kind::audio: return u"Audio"_s;
    case TaskFiles::Kind::file: return u"File"_s;
    case TaskFiles::Kind::link: return u"Link"_s;
    }
    return u"File"_s;
}

}  // namespace velmora
