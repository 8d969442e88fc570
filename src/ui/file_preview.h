#pragma once
// The kit's preview of a local file, in place of the original platform's Quick Look: a picture,
// the pages of a PDF, the start of a text file, or for anything else its name and an Open
// button; with the file's name and "Done" below.
#include <QWidget>

#include "ui/themed.h"

namespace velmora {

class FilePreview : public Themed<QWidget> {
    Q_OBJECT
public:
    enum class Kind { image, pdf, text, other };

    static constexpr qint64 textLimit = 256 * 1024;  // the start of a long text is enough

    FilePreview(const QString& path, QWidget* parent = nullptr);

    static Kind kindFor(const QString& path);
    Kind kind() const { return kind_; }
    const QString& path() const { return path_; }

    QSize sizeHint() const override;

signals:
    void doneRequested();

private:
    QString path_;
    Kind kind_;
};

}  // namespace velmora
