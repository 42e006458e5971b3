// The spaced plain-text layout and editor: line geometry with the spacing,
// re-layout only on a new value, line breaks that keep object boundary
// characters with their neighbours, the widget's own input-method answer.
#include "editor/plaintext/qplaintextdocumentlayout.h"
#include "editor/plaintext/qplaintextedit.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

using Layout = ktextobjectedit::QPlainTextDocumentLayout;

namespace {

// A handler that gives object characters a fixed width.
class FixedObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit FixedObject(qreal width) : m_width(width) {}
    // Ignores the document and format, so line breaks depend only on the width given in the
    // constructor and on the font.
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &) override { return QSizeF(m_width, 12); }
    void drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &) override {}

private:
    qreal m_width;
};

QTextCharFormat objectFormat(QChar kind)
{
    QTextCharFormat f;
    switch (kind.unicode()) {
    case 'S':
    case 'E':
        f.setObjectType(Layout::MarkerObjectType);
        f.setProperty(Layout::MarkerSideProperty, kind == QLatin1Char('S') ? 0 : 1);
        break;
    case 'I':
        f.setObjectType(Layout::IconObjectType);
        f.setProperty(Layout::OwnerProperty, QVariant::fromValue<quint64>(1));
        break;
    case 'X': // a marker type without its side property
        f.setObjectType(Layout::MarkerObjectType);
        break;
    default:
        break;
    }
    return f;
}

// A document whose S, E, I and X characters become object characters.
struct ObjectDocument
{
    QTextDocument doc;
    FixedObject marker{10}, icon{12};
    ObjectDocument(QAbstractTextDocumentLayout *layout, const QString &pattern)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        // Pixels instead of points keep the text size independent of the screen's DPI.
        font.setPixelSize(14);
        doc.setDefaultFont(font);
        doc.setDocumentLayout(layout);
        // Registered before text goes in: without a handler the object characters would have no
        // size of their own when a line is laid out.
        layout->registerHandler(Layout::MarkerObjectType, &marker);
        layout->registerHandler(Layout::IconObjectType, &icon);
        QTextCursor c(&doc);
        for (QChar ch : pattern) {
            // Each letter becomes exactly one character, so an index in the pattern is also a
            // position in the document. The break tests rely on this.
            if (QStringLiteral("SEIX").contains(ch))
                c.insertText(QString(QChar::ObjectReplacementCharacter), objectFormat(ch));
            else
                c.insertText(QString(ch), QTextCharFormat());
        }
    }
};

} // namespace

TEST(PlainTextLayout, LineGeometryAddsSpacingAfterLinesAndBetweenBlocks)
{
    for (const qreal spacing : {0.0, 4.0, 7.5}) {
        QTextDocument doc;
        auto *layout = new Layout(&doc);
        doc.setDocumentLayout(layout);
        doc.setPlainText(QStringLiteral("one two three four five six seven\nlast"));
        layout->setLineSpacing(spacing);
        // Narrow enough to wrap the first block; the assertion below makes sure of it, as the loop
        // over line pairs would otherwise check nothing.
        layout->setTextWidth(80);
        const QTextBlock first = doc.firstBlock(), last = first.next();
        const QRectF r1 = layout->blockBoundingRect(first), r2 = layout->blockBoundingRect(last);
        const QTextLayout *tl = first.layout();
        ASSERT_GT(tl->lineCount(), 1);
        for (int i = 1; i < tl->lineCount(); ++i)
            EXPECT_DOUBLE_EQ(tl->lineAt(i).y(), tl->lineAt(i - 1).y() + tl->lineAt(i - 1).height() + spacing);
        const QTextLine lastLine = tl->lineAt(tl->lineCount() - 1);
        EXPECT_DOUBLE_EQ(r1.height(), lastLine.y() + lastLine.height() + spacing) << spacing;
        // The last block has no spacing below it but the document margin, so its height stays the
        // same for all three spacings.
        EXPECT_DOUBLE_EQ(r2.height(), last.layout()->lineAt(0).height() + doc.documentMargin()) << spacing;
        EXPECT_TRUE(last.layout()->lineAt(0).leadingIncluded());
    }
}

TEST(PlainTextLayout, NewSpacingRelaysEverythingTheSameRelaysNothing)
{
    QTextDocument doc;
    auto *layout = new Layout(&doc);
    doc.setDocumentLayout(layout);
    doc.setPlainText(QStringLiteral("a\nb"));
    // Asking for the rectangle lays the block out; the checks below need lines that can be kept or
    // thrown away.
    layout->blockBoundingRect(doc.firstBlock());
    QSignalSpy updates(layout, &QAbstractTextDocumentLayout::update);
    // 0 is the value the layout starts with, so nothing may be signalled and the lines must
    // survive.
    layout->setLineSpacing(0);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_GT(doc.firstBlock().layout()->lineCount(), 0);
    layout->setLineSpacing(3);
    ASSERT_EQ(updates.count(), 1);
    // The rectangle is the default argument of Qt's update signal and stands for the whole
    // document.
    EXPECT_EQ(updates.first().first().toRectF(), QRectF(0, 0, 1e9, 1e9));
    // Lines are only dropped here and come back when the block's rectangle is next asked for.
    // Until then the block counts as one line.
    EXPECT_EQ(doc.firstBlock().layout()->lineCount(), 0);
    EXPECT_EQ(doc.firstBlock().lineCount(), 1);
}

namespace {
struct BreakCase
{
    const char *name;
    const char *pattern;
    // Picks the width: true when Qt's plain break of line 0 at end is the situation.
    std::function<bool(const QString &, int end)> situation;
    // What our break of line 0 must be, given Qt's end.
    std::function<bool(const QString &, int qtEnd, int ourEnd)> expected;
};

// Lays out the first block afresh and returns the index of the first character on its second line,
// or -1 when it all fits on one line.
int firstBreak(QAbstractTextDocumentLayout *layout, QTextDocument &doc, qreal width, bool spaced)
{
    if (spaced) {
        static_cast<Layout *>(layout)->setTextWidth(width);
    }
    const QTextBlock block = doc.firstBlock();
    // qtBreak works in the same QTextLayout and leaves its single line there. Without clearing,
    // blockBoundingRect could take that line for a finished layout.
    block.layout()->clearLayout();
    // setLineCount is not const but block is; a temporary copy refers to the same block in the
    // document.
    QTextBlock(block).setLineCount(0);
    // Called for its side effect, the layout; the rectangle itself isn't needed.
    layout->blockBoundingRect(block);
    if (block.layout()->lineCount() < 2)
        return -1;
    const QTextLine line = block.layout()->lineAt(0);
    return line.textStart() + line.textLength();
}

// Qt's own breaking of the same characters, laid out with a QTextLayout of
// the document's first block at the same width (no correction).
int qtBreak(QTextDocument &doc, qreal width)
{
    // The block's own layout, so the text, formats and object widths are the same as in the layout
    // under test.
    QTextLayout *tl = doc.firstBlock().layout();
    tl->clearLayout();
    tl->beginLayout();
    QTextLine line = tl->createLine();
    line.setLeadingIncluded(true);
    // The margin goes off on both sides: 100 with a margin of 4 leaves 92.
    line.setLineWidth(width - 2 * doc.documentMargin());
    const int end = line.textStart() + line.textLength();
    // length counts the paragraph separator. A 27-character pattern has length 28, so an end of 27
    // means that all of it fitted and there is no break to compare.
    const bool more = end < doc.firstBlock().length() - 1;
    tl->endLayout();
    return more ? end : -1;
}
} // namespace

TEST(PlainTextLayout, LineBreaksKeepObjectBoundaryCharactersWithNeighbours)
{
    // Outside the pattern it gives a null character, which equals none of the letters, so the
    // conditions need no bounds checks.
    const auto at = [](const QString &p, int i) { return i >= 0 && i < p.size() ? p.at(i) : QChar(); };
    // An end is the index of the next line's first character. In the first pattern S is at 8, so
    // Qt's end 9 leaves it last on the line and ours must be 8. In the third S, d and E are at 12
    // to 14: an end of 14 must drop to 12 or less. Some cases give only an upper limit, because
    // the shortened line may break earlier still, at a word boundary.
    const QVector<BreakCase> cases = {
        {"start marker at the line end moves to the next line", "aaa bbb Scc ddE eee fff ggg",
         [at](const QString &p, int end) { return at(p, end - 1) == QLatin1Char('S'); },
         [](const QString &, int qtEnd, int ourEnd) { return ourEnd == qtEnd - 1; }},
        {"end marker at a line start takes the last content character", "aaa bbb Sccc ddddE eee fff ggg hhh",
         [at](const QString &p, int end) { return at(p, end) == QLatin1Char('E') && at(p, end - 2) != QLatin1Char('S'); },
         [](const QString &, int qtEnd, int ourEnd) { return ourEnd > 0 && ourEnd <= qtEnd - 1; }},
        {"end marker after a one-character content takes the start marker too", "aaa bbb ccc SdE eee fff ggg hhh",
         [at](const QString &p, int end) { return at(p, end) == QLatin1Char('E') && at(p, end - 2) == QLatin1Char('S'); },
         [](const QString &, int qtEnd, int ourEnd) { return ourEnd > 0 && ourEnd <= qtEnd - 2; }},
        {"a line ending with an end marker keeps its break", "aaa bbb SccE ddd eee SffE ggg hhh",
         [at](const QString &p, int end) {
             // A space after the end marker still belongs to the line. With the marker at 11, the
             // ends 12 and 13 are both this situation.
             return at(p, end - 1) == QLatin1Char('E') || (at(p, end - 1) == QLatin1Char(' ') && at(p, end - 2) == QLatin1Char('E'));
         },
         [](const QString &, int qtEnd, int ourEnd) { return ourEnd == qtEnd; }},
        {"icon at a line start takes the character before it", "aaa bbb Sccc dddIE eee fff ggg",
         [at](const QString &p, int end) { return at(p, end) == QLatin1Char('I'); },
         [](const QString &, int qtEnd, int ourEnd) { return ourEnd > 0 && ourEnd <= qtEnd - 1; }},
        {"a marker without its side is an ordinary character", "aaa bbb Xcc ddX eee fff ggg hhh",
         [at](const QString &p, int end) { return at(p, end - 1) == QLatin1Char('X') || at(p, end) == QLatin1Char('X'); },
         [](const QString &, int qtEnd, int ourEnd) { return ourEnd == qtEnd; }},
    };
    for (const BreakCase &c : cases) {
        const QString pattern = QString::fromLatin1(c.pattern);
        QTextDocument holder;
        auto *layout = new Layout(&holder);
        ObjectDocument od(layout, pattern);
        bool found = false;
        // Which width gives the situation depends on the font, so the widths are tried in turn and
        // the first match is used.
        for (int width = 30; width < 400 && !found; ++width) {
            const int qtEnd = qtBreak(od.doc, width);
            if (qtEnd < 0 || !c.situation(pattern, qtEnd))
                continue;
            found = true;
            // Has to follow qtBreak: both use the block's one layout, and this call replaces its
            // lines.
            const int ourEnd = firstBreak(layout, od.doc, width, true);
            EXPECT_TRUE(c.expected(pattern, qtEnd, ourEnd)) << c.name << ": width " << width << ", Qt " << qtEnd
                                                            << ", ours " << ourEnd;
        }
        // Without this a case whose situation never arises would pass without having checked
        // anything.
        EXPECT_TRUE(found) << c.name << ": no width gives the situation";
    }
}

namespace {
// The first character that must leave a wrapped line of pattern ending at
// end, -1 when the break is right: a line never ends with a start marker or
// with an icon after content, and the next line never begins with an end
// marker or an icon without the character before it (and a start marker or
// icon right before that character). Index 0 never moves.
int firstToMove(const QString &p, int end)
{
    // Starts at 1 and not 0, which is how the first character is kept from ever being reported.
    const auto at = [&p](int i) { return i >= 1 && i < p.size() ? p.at(i) : QChar(); };
    const auto marker = [&at](int i) { return at(i) == QLatin1Char('S') || at(i) == QLatin1Char('I'); };
    if (at(end - 1) == QLatin1Char('S'))
        return end - 1;
    // In "aaa SxIE" with the end at 7, the icon at 6 is last and x at 5 has the start marker
    // before it, so all three move and the result is 4. With "SxyIE" and the end at 8 only y and
    // the icon move, from 6.
    if (at(end - 1) == QLatin1Char('I') && end - 2 >= 1)
        return marker(end - 3) ? end - 3 : end - 2;
    // In "aaa SxyE" with the end at 7, y goes along with the end marker, giving 6; in "SxE" with
    // the end at 6 the start marker goes too, giving 4. An end marker just before the break is
    // left alone, as that object is complete.
    if ((at(end) == QLatin1Char('E') || at(end) == QLatin1Char('I')) && end - 1 >= 1 && at(end - 1) != QLatin1Char('E'))
        return !marker(end - 1) && marker(end - 2) ? end - 2 : end - 1;
    return -1;
}
} // namespace

TEST(PlainTextLayout, EveryWidthBreaksOutsideObjectBoundaries)
{
    // Objects (S start, I icon, E end) between words, several to a line.
    const char *const patterns[] = {
        "aaa bbb Sccc dddIE eee fff ggg hhh",
        "aa SbE cc SdddE e SfIE gg SiiiiIE jj kk",
        "word SxyE SzIE SabcdIE more words SqE end",
        "aaaa bbbb SccccccccE dd SeeIE ffff SgE hhhh",
    };
    for (const char *raw : patterns) {
        const QString pattern = QString::fromLatin1(raw);
        QTextDocument holder;
        auto *layout = new Layout(&holder);
        ObjectDocument od(layout, pattern);
        const QTextBlock block = od.doc.firstBlock();
        int wrapped = 0;
        // Steps through single pixels so that breaks fall at many different characters of the
        // pattern.
        for (int width = 70; width <= 420; ++width) {
            layout->setTextWidth(width);
            // The old lines must go, or they could be reported again for the new width.
            block.layout()->clearLayout();
            QTextBlock(block).setLineCount(0);
            layout->blockBoundingRect(block);
            const QTextLayout *tl = block.layout();
            wrapped += tl->lineCount() > 1;
            // Stops before the last line, which has no break after it.
            for (int i = 0; i + 1 < tl->lineCount(); ++i) {
                const QTextLine line = tl->lineAt(i);
                const int end = line.textStart() + line.textLength();
                // An index at or before the line's start means that moving the characters would
                // leave the line empty, so such a break is accepted below.
                const int first = firstToMove(pattern, end);
                // Only an object wider than the whole line may keep a wrong break.
                EXPECT_TRUE(first < 0 || first <= line.textStart())
                    << raw << ": width " << width << ", line " << i << " " << line.textStart() << ".." << end;
            }
        }
        // Guards against an empty run: of the 351 widths more than 100 must really have wrapped
        // the text.
        EXPECT_GT(wrapped, 100) << raw;
    }
}

TEST(PlainTextEditor, LineSpacingPropertyAndWidgetInputMethodQuery)
{
    ktextobjectedit::QPlainTextEdit edit;
    EXPECT_EQ(edit.property("lineSpacing").toReal(), 0.0);
    // setProperty returns true only for a property the class declares, so this also proves that
    // lineSpacing is not just a dynamic one.
    EXPECT_TRUE(edit.setProperty("lineSpacing", 6.0));
    EXPECT_EQ(edit.lineSpacing(), 6.0);
    // The editor installs the spaced layout by itself; nothing here has set it.
    EXPECT_NE(qobject_cast<Layout *>(edit.document()->documentLayout()), nullptr);
    for (const bool readOnly : {false, true}) {
        edit.setReadOnly(readOnly);
        // The answer must not depend on the read-only state, hence both rounds.
        EXPECT_EQ(edit.inputMethodQuery(Qt::InputMethodQuery(0x40000)), QVariant(true)) << readOnly;
    }
    // The leading :: picks Qt's class over the one of the same name in ktextobjectedit. Other
    // queries have to give the base class's answer unchanged.
    EXPECT_EQ(edit.inputMethodQuery(Qt::ImHints), edit.::QPlainTextEdit::inputMethodQuery(Qt::ImHints));
}

#include "tst_plaintextlayout.moc"
