#include "ui/file_preview.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStringDecoder>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/file_kind_icon.h"
#include "ui/palette.h"
#include "ui/remote_file_actions.h"
#include "ui/shell_button.h"
#include "ui/url_opener.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr QSize kSize(720, 560);
constexpr int kPadding = 16;
constexpr int kSpacing = 10;
constexpr int kPageGap = 12;
constexpr int kMaxPages = 20;
constexpr double kIconWidth = 56;

QWidget* imageView(const QString& path, QWidget* parent) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize room = kSize - QSize(2 * kPadding, 2 * kPadding + 40);
    if (reader.size().isValid()) reader.setScaledSize(reader.size().scaled(room.boundedTo(reader.size()), Qt::KeepAspectRatio));
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(QPixmap::fromImage(reader.read()));
    return label;
}

QWidget* pdfView(const QString& path, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* pages = new QWidget;
    auto* column = new QVBoxLayout(pages);
    column->setSpacing(kPageGap);
    QPdfDocument document;
    document.load(path);
    const int width = kSize.width() - 2 * kPadding - 24;
    for (int i = 0; i < std::min(document.pageCount(), kMaxPages); ++i) {
        const QSizeF points = document.pagePointSize(i);
        if (points.isEmpty()) continue;
        const QSize pixels(width, qRound(width * points.height() / points.width()));
        auto* page = new QLabel(pages);
        page->setPixmap(QPixmap::fromImage(document.render(i, pixels)));
        column->addWidget(page, 0, Qt::AlignHCenter);
    }
    scroll->setWidget(pages);
    return scroll;
}

QWidget* textView(const QString& path, QWidget* parent) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.read(FilePreview::textLimit);
    QStringDecoder decoder(QStringDecoder::Utf8);
    auto* text = new QPlainTextEdit(QString(decoder.decode(bytes)), parent);
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->setFont(ShellFont::body.monospaced().font());
    return text;
}

QWidget* otherView(const QString& path, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(new FileKindIcon(TaskFiles::Kind::file, kIconWidth, box), 0, Qt::AlignHCenter);
    auto* name = new KitLabel(QFileInfo(path).fileName(), ShellFont::title3, ShellPalette::ink, box);
    column->addWidget(name, 0, Qt::AlignHCenter);
    auto* open = new ShellButton(RemoteFileActions::openTitle(QFileInfo(path).fileName(), false), QString(),
                                 {ShellButtonStyle::Kind::outline}, box);
    QObject::connect(open, &QAbstractButton::clicked, box, [path] { openUrlExternally(QUrl::fromLocalFile(path)); });
    column->addWidget(open, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

}  // namespace

FilePreview::Kind FilePreview::kindFor(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.name() == u"application/pdf"_s) return Kind::pdf;
    if (type.name().startsWith(u"image/"_s) && !QImageReader::imageFormat(path).isEmpty()) return Kind::image;
    if (type.inherits(u"text/plain"_s)) return Kind::text;
    return Kind::other;
}

FilePreview::FilePreview(const QString& path, QWidget* parent) : Themed<QWidget>(parent), path_(path), kind_(kindFor(path)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    switch (kind_) {
    case Kind::image: column->addWidget(imageView(path, this), 1); break;
    case Kind::pdf: column->addWidget(pdfView(path, this), 1); break;
    case Kind::text: column->addWidget(textView(path, this), 1); break;
    case Kind::other: column->addWidget(otherView(path, this), 1); break;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new KitLabel(QFileInfo(path).fileName(), ShellFont::body, ShellPalette::ink, this), 1);
    auto* done = new ShellButton(u"Done"_s, QString(), {ShellButtonStyle::Kind::primary}, this);
    connect(done, &QAbstractButton::clicked, this, &FilePreview::doneRequested);
    row->addWidget(done);
    column->addLayout(row);
}

QSize FilePreview::sizeHint() const { return kSize; }

}  // namespace velmora
