#pragma once
// The plain-text document layout of the instruction editor: Qt's plain-text
// layout with extra space after every line and between blocks, and line
// breaking that keeps the boundary characters of inline objects (their start
// and end markers and their icon) with their neighbours.
#include <QPlainTextDocumentLayout>

#include <memory>

namespace ktextobjectedit {

class QPlainTextDocumentLayout : public ::QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    // Object types of the boundary characters and the properties that mark them.
    enum ObjectCharacter {
        IconObjectType = QTextFormat::UserObject + 100,   // 4196
        MarkerObjectType = QTextFormat::UserObject + 101, // 4197
        OwnerProperty = 4,                                // an icon's owning object
        MarkerSideProperty = 5                            // 0 start marker, 1 end marker
    };
    enum CharacterKind { Ordinary, StartMarker, EndMarker, Icon };

    explicit QPlainTextDocumentLayout(QTextDocument *document);
    ~QPlainTextDocumentLayout() override;

    qreal lineSpacing() const;
    // Stores a new spacing and lays the whole document out again; the same
    // value does nothing.
    void setLineSpacing(qreal spacing);

    QRectF blockBoundingRect(const QTextBlock &block) const override;
    QSizeF documentSize() const override;

    // The width the blocks are laid out to (0: no wrapping); the view sets it.
    qreal textWidth() const;
    void setTextWidth(qreal width);

    // The kind of a character format (an object-replacement character's format).
    static CharacterKind kindOf(const QTextFormat &format);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct Private;
    void layoutBlock(const QTextBlock &block, bool deferSizeSignal);
    void relayoutAll();
    std::unique_ptr<Private> m;
};

} // namespace ktextobjectedit
