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

const QStringList pictureImages{u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"webp"_s, u"avif"_s, u"bmp"_s, u"heic"_s, u"heif"_s};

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
        const RichText::FilesAndLinks found = RichText::filesAndLinks(*description->asArray());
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


}  // namespace velmora
