#pragma once
// A rich-text document drawn read-only (the knowledge base's saved answers): headings,
// paragraphs, bullet, numbered and check lists, quotes, code and file cards that preview, one
// row per block with selectable text. Web links open outside the app; file links open nothing.
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "models/rich_text.h"
#include "ui/themed.h"

class QLabel;

namespace velmora {

class FileActionsMenu;
class KitLabel;
class RemoteFileActions;
class RemoteFileActionsHost;
class Spinner;
struct TextStyle;

class RichTextBlockRow : public Themed<QWidget> {
    Q_OBJECT
public:
    RichTextBlockRow(RichText::Block block, std::optional<int> number, QWidget* parent = nullptr);

    static QString rowMarker(const RichText::BlockKind& kind, std::optional<int> number);
    static const TextStyle& rowFont(const RichText::BlockKind& kind);
    // The runs as one styled text (HTML); links only for addresses that read as URLs.
    static QString runText(const QList<RichText::Run>& runs);

    const RichText::Block& block() const { return block_; }
    QString marker() const;
    QLabel* textLabel() const { return text_; }
    // Where a quote's bar stands, from the row's left edge.
    double quoteBarX() const { return block_.depth * 16.0 - 8; }

signals:
    void linkClicked(const QString& href);

protected:
    void paletteChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    RichText::Block block_;
    KitLabel* marker_ = nullptr;
    QLabel* text_;
};

class DescriptionFileCard : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double maxWidth = 440;

    DescriptionFileCard(RichText::FileRef file, RemoteFileActions& actions, QWidget* parent = nullptr);

    QString key() const { return QStringLiteral("d:") + file_.url; }
    QString kindLine() const;
    bool isLoading() const;
    bool isHovering() const { return hovering_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncLoading();
    void syncMenuOpacity();
    QRectF labelRect() const;

    RichText::FileRef file_;
    RemoteFileActions& actions_;
    Spinner* spinner_;
    FileActionsMenu* menu_;
    bool hovering_ = false;
};

class RichTextView : public Themed<QWidget> {
    Q_OBJECT
public:
    using OpenURL = std::function<void(const QUrl&)>;

    explicit RichTextView(QList<RichText::Block> blocks = {}, QWidget* parent = nullptr);
    ~RichTextView() override;

    void setBlocks(QList<RichText::Block> blocks);
    const QList<RichText::Block>& blocks() const { return blocks_; }
    // Where web links go; the desktop's handler unless set.
    void setOpenURL(OpenURL open) { open_ = std::move(open); }

    static QList<std::pair<RichText::Block, std::optional<int>>> numberedRows(const QList<RichText::Block>& blocks);

    RemoteFileActions& files() const { return *files_; }
    QList<RichTextBlockRow*> rows() const;
    QList<DescriptionFileCard*> cards() const;
    void openLink(const QString& href);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<RichText::Block> blocks_;
    RemoteFileActions* files_;
    RemoteFileActionsHost* host_;
    OpenURL open_;
};

}  // namespace velmora
