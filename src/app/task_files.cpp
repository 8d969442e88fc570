#include "app/task_files.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include "capture/natural_language_task.h"
#include "capture/regex_cache.h"
#include "foundation/hashing.h"
#include "foundation/uuid_text.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

const QStringList classifierImages{u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"webp"_s, u"avif"_s, u"bmp"_s, u"heic"_s};
const QStringList pictureImages{u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"webp"_s, u"avif"_s, u"bmp"_s, u"heic"_s, u"heif"_s};
const QStringList videoExtensions{u"mp4"_s, u"mov"_s, u"webm"_s, u"m4v"_s};
const QStringList audioExtensions{u"mp3"_s, u"m4a"_s, u"wav"_s, u"ogg"_s};
const QStringList sheetExtensions{u"xls"_s, u"xlsx"_s, u"csv"_s, u"numbers"_s, u"ods"_s};
const QStringList docExtensions{u"doc"_s, u"docx"_s, u"pages"_s, u"odt"_s, u"rtf"_s, u"txt"_s, u"md"_s};

QRegularExpression caseless(const QString& pattern) {
    // The patterns here are fixed and valid; an empty expression would match nothing useful.
    return Rx::Cache::regex(pattern, QRegularExpression::CaseInsensitiveOption).value_or(QRegularExpression());
}

// Spaces and tabs only, as the row helpers trim.
QString trimHorizontal(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t')) ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t')) --end;
    return text.mid(start, end - start);
}

QString withScheme(const QString& trimmed) {
    static const QRegularExpression scheme = caseless(u"^https?://"_s);
    return scheme.match(trimmed).hasMatch() ? trimmed : u"https://"_s + trimmed;
}

// URL components for the label and host helpers; none when the text is no URL.
std::optional<QUrl> linkComponents(const QString& link) {
    const QUrl url(withScheme(trimHorizontal(link)), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    return url;
}

// The host as the link writes it: QUrl lower-cases hosts, but a label shows what was typed
// ("GitHub.com/Velmora/App"). Falls back to QUrl's host when the written one cannot be found.
QString writtenHost(const QString& link, const QUrl& url) {
    const QString host = url.host();
    const QString text = withScheme(trimHorizontal(link));
    const qsizetype schemeEnd = text.indexOf("://"_L1);
    if (schemeEnd < 0) return host;
    QStringView authority = QStringView(text).mid(schemeEnd + 3);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        if (authority[i] == u'/' || authority[i] == u'?' || authority[i] == u'#') {
            authority = authority.left(i);
            break;
        }
    }
    authority = authority.mid(authority.lastIndexOf(u'@') + 1);
    const QString written = QUrl::fromPercentEncoding(authority.toUtf8());
    const bool sameHost = written.startsWith(host, Qt::CaseInsensitive) &&
                          (written.size() == host.size() || written.at(host.size()) == u':');
    return sameHost ? written.left(host.size()) : host;
}

QString hostWithoutWww(const QString& link, const QUrl& url) {
    static const QRegularExpression www = caseless(u"^www\\."_s);
    return writtenHost(link, url).remove(www);
}

}  // namespace

namespace TaskFiles {

size_t qHash(const Item& item, size_t seed) {
    return Hasher(seed).add(item.id).add(item.source).add(item.kind).add(item.name).add(item.url).add(item.size)
        .add(item.attachment).result();
}

Kind kind(const QString& name, const std::optional<QString>& mimeType) {
    const QString mime = mimeType.value_or(QString()).toLower();
    static const QRegularExpression extensionPattern = caseless(uR"(\.([a-z0-9]+)(?:[?#].*)?$)"_s);
    const auto match = extensionPattern.match(name.toLower());
    const QString ext = match.hasMatch() ? match.captured(1) : QString();

    if (mime == "application/pdf"_L1 || ext == "pdf"_L1) return Kind::pdf;
    if ((mime.startsWith("image/"_L1) && mime != "image/svg+xml"_L1) || classifierImages.contains(ext)) return Kind::image;
    if (mime.startsWith("video/"_L1) || videoExtensions.contains(ext)) return Kind::video;
    if (mime.startsWith("audio/"_L1) || audioExtensions.contains(ext)) return Kind::audio;
    if (mime.contains("spreadsheet"_L1) || mime.contains("excel"_L1) || mime == "text/csv"_L1 || sheetExtensions.contains(ext))
        return Kind::sheet;
    if (mime.contains("word"_L1) || mime.contains("opendocument.text"_L1) || mime == "text/plain"_L1 ||
        mime == "text/markdown"_L1 || docExtensions.contains(ext))
        return Kind::doc;
    return Kind::file;
}

Kind kindForBlock(const QString& type, const QString& name) {
    if (type == "image"_L1) return Kind::image;
    if (type == "video"_L1) return Kind::video;
    if (type == "audio"_L1) return Kind::audio;
    return kind(name, std::nullopt);
}

QString displayName(const QString& fileURL) {
    const QUrl url(fileURL, QUrl::StrictMode);
    if (!url.isValid() || fileURL.isEmpty()) return fileURL;
    const QStringList pieces = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return fileURL;
    const QString encoded = pieces.last();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString name = utf8(QByteArray::fromPercentEncoding(encoded.toUtf8()));
    if (utf8.hasError()) name = encoded;
    static const QRegularExpression stamp = caseless(uR"(^\d{10,}-)"_s);
    return name.remove(stamp);
}

QString linkKey(const QString& link) {
    static const QRegularExpression trailingSlashes = caseless(u"/+$"_s);
    return withScheme(trimHorizontal(link)).remove(trailingSlashes).toLower();
}

QString linkLabel(const QString& link) {
    const auto url = linkComponents(link);
    if (!url) return link;
    QString path = url->path();
    if (path == "/"_L1) path.clear();
    return hostWithoutWww(link, *url) + path;
}

QString linkHost(const QString& link) {
    const auto url = linkComponents(link);
    return url ? hostWithoutWww(link, *url) : link;
}

bool isImage(const QString& name, const std::optional<QString>& mimeType) {
    if (mimeType && !mimeType->isEmpty()) {
        const QString mime = mimeType->toLower();
        return mime.startsWith("image/"_L1) && mime != "image/svg+xml"_L1;
    }
    return pictureImages.contains(lowerPathExtension(name));
}

QList<Item> items(const QList<TaskAttachment>& attachments, const std::optional<JSONValue>& description,
                  const QStringList& comments) {
    QList<Item> list;
    QSet<QString> keys;
    const auto add = [&](Item item) {
        const QString key = linkKey(item.url);
        if (keys.contains(key)) return;
        keys.insert(key);
        list.append(std::move(item));
    };

    for (const TaskAttachment& attachment : attachments) {
        const bool isLink = attachment.fileType == AttachmentType::videoEmbed || attachment.fileType == AttachmentType::link;
        add({.id = uuidUpper(attachment.id),
             .source = Source::added,
             .kind = isLink ? Kind::link : kind(attachment.fileName, attachment.mimeType),
             .name = attachment.fileName,
             .url = attachment.fileUrl,
             .size = attachment.fileSize,
             .attachment = attachment});
    }

    if (description && description->asArray()) {
        const QJsonValue blocks = description->toQt();
        const RichText::FilesAndLinks found = RichText::filesAndLinks(blocks.toArray());
        for (const RichText::FileRef& file : found.files)
            add({.id = u"d:"_s + file.url, .source = Source::description, .kind = file.kind, .name = file.name, .url = file.url});
        for (const RichText::WrittenLink& link : found.links) {
            const QString url = withScheme(trimHorizontal(link.href));
            const QString text = trimHorizontal(link.text);
            const QString name = text.isEmpty() || text == link.href ? linkLabel(url) : text;
            add({.id = u"d:"_s + url, .source = Source::description, .kind = Kind::link, .name = name, .url = url});
        }
    }

    for (const QString& comment : comments) {
        for (const QString& url : NaturalLanguageTask::extractURLs(comment).urls)
            add({.id = u"c:"_s + url, .source = Source::comment, .kind = Kind::link, .name = linkLabel(url), .url = url});
    }
    return list;
}

}  // namespace TaskFiles

namespace RichText {
namespace {

QString runsText(const QJsonValue& content);

// The text of one inline node's runs.
QString nodeText(const QJsonValue& node) {
    if (!node.isObject()) return {};
    const QJsonObject object = node.toObject();
    if (object.value("type"_L1).toString() == "link"_L1) return runsText(object.value("content"_L1));
    const QJsonValue text = object.value("text"_L1);
    if (text.isString() && !text.toString().isEmpty()) return text.toString();
    return runsText(object.value("content"_L1));
}

QString runsText(const QJsonValue& content) {
    if (content.isString()) return content.toString();
    QString text;
    if (content.isArray())
        for (const QJsonValue& node : content.toArray()) text += nodeText(node);
    return text;
}

void collectLinks(const QJsonValue& content, QList<WrittenLink>& links) {
    if (!content.isArray()) return;
    for (const QJsonValue& node : content.toArray()) {
        if (!node.isObject()) continue;
        const QJsonObject object = node.toObject();
        const QJsonValue href = object.value("href"_L1);
        if (object.value("type"_L1).toString() == "link"_L1 && href.isString() && !href.toString().isEmpty()) {
            links.append({href.toString(), runsText(object.value("content"_L1))});
            continue;
        }
        collectLinks(object.value("content"_L1), links);
    }
}

std::optional<FileRef> fileBlock(const QJsonObject& block) {
    const QString type = block.value("type"_L1).toString();
    if (type != "file"_L1 && type != "image"_L1 && type != "video"_L1 && type != "audio"_L1) return std::nullopt;
    const QJsonObject props = block.value("props"_L1).toObject();
    const QJsonValue url = props.value("url"_L1);
    if (!url.isString() || url.toString().isEmpty()) return std::nullopt;
    QString name = props.value("name"_L1).isString() ? props.value("name"_L1).toString() : QString();
    if (name.isEmpty()) name = TaskFiles::displayName(url.toString());
    return FileRef{name, url.toString(), TaskFiles::kindForBlock(type, name)};
}

void walk(const QJsonArray& blocks, FilesAndLinks& out) {
    for (const QJsonValue& value : blocks) {
        if (!value.isObject()) continue;
        const QJsonObject block = value.toObject();
        if (const auto file = fileBlock(block)) out.files.append(*file);
        const QJsonValue content = block.value("content"_L1);
        if (content.isArray()) {
            collectLinks(content, out.links);
        } else if (content.isObject()) {
            for (const QJsonValue& row : content.toObject().value("rows"_L1).toArray()) {
                if (!row.isObject()) continue;
                for (const QJsonValue& cell : row.toObject().value("cells"_L1).toArray())
                    collectLinks(cell.isObject() ? cell.toObject().value("content"_L1) : cell, out.links);
            }
        }
        if (block.value("children"_L1).isArray()) walk(block.value("children"_L1).toArray(), out);
    }
}

}  // namespace

FilesAndLinks filesAndLinks(const QJsonArray& blocks) {
    FilesAndLinks out;
    walk(blocks, out);
    return out;
}

}  // namespace RichText

}  // namespace velmora
