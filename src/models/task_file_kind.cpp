#include "models/task_file_kind.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace velmora::TaskFiles {
using namespace Qt::StringLiterals;

namespace {

const QStringList classifierImages{u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"webp"_s, u"avif"_s, u"bmp"_s, u"heic"_s};
const QStringList videoExtensions{u"mp4"_s, u"mov"_s, u"webm"_s, u"m4v"_s};
const QStringList audioExtensions{u"mp3"_s, u"m4a"_s, u"wav"_s, u"ogg"_s};
const QStringList sheetExtensions{u"xls"_s, u"xlsx"_s, u"csv"_s, u"numbers"_s, u"ods"_s};
const QStringList docExtensions{u"doc"_s, u"docx"_s, u"pages"_s, u"odt"_s, u"rtf"_s, u"txt"_s, u"md"_s};

}  // namespace

Kind kind(const QString& name, const std::optional<QString>& mimeType) {
    const QString mime = mimeType.value_or(QString()).toLower();
    static const QRegularExpression extensionPattern = QRegularExpression(uR"(\.([a-z0-9]+)(?:[?#].*)?$)"_s, QRegularExpression::CaseInsensitiveOption);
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
    static const QRegularExpression stamp = QRegularExpression(uR"(^\d{10,}-)"_s);
    return name.remove(stamp);
}

}  // namespace velmora::TaskFiles
