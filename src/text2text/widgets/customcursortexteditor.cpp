#include "text2text/widgets/customcursortexteditor.h"

#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

CustomCursorTextEditor::CustomCursorTextEditor(QWidget *parent) : KLiteRichTextEditor(parent, 1)
{
    qApp->installEventFilter(this);
    setReadOnly(true);
    textEdit()->setFrameShape(QFrame::NoFrame);
    textEdit()->setWordWrapMode(QTextOption::WordWrap);
    setFixedWidth(int(KLiteStyle::dpiScaled(570)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setProperty("qtspyName", QStringLiteral("KxText2TextContentEditor"));
    QTextBlockFormat first;
    first.setLineHeight(22, QTextBlockFormat::FixedHeight);
    first.setBottomMargin(KLiteStyle::dpiScaled(8));
    QTextCursor(document()).setBlockFormat(first);
    onSkinChanged();
}

CustomCursorTextEditor::~CustomCursorTextEditor()
{
    qApp->removeEventFilter(this);
}

bool CustomCursorTextEditor::isCursorBlinking() const
{
    return m_blinkTimer && m_blinkTimer->isActive();
}

void CustomCursorTextEditor::setCursorBlinking(bool on)
{
    if (!m_blinkTimer && !on)
        return;
    if (!m_blinkTimer) {
        m_blinkTimer = new QTimer(this);
        connect(m_blinkTimer, &QTimer::timeout, this, &CustomCursorTextEditor::toggleCursorVisible);
    }
    if (on == m_blinkTimer->isActive())
        return;
    if (on) {
        m_blinkTimer->start(500);
    } else {
        m_blinkTimer->stop();
        m_cursorShown = false;
        update();
    }
}

void CustomCursorTextEditor::toggleCursorVisible()
{
    m_cursorShown = !m_cursorShown;
    update();
}

void CustomCursorTextEditor::onSkinChanged()
{
    QPalette palette = textEdit()->palette();
    palette.setColor(QPalette::Text,
                     KDrawHelper::getColorFromTheme(QStringLiteral("KYexTextObjectEdit"), QStringLiteral("text"),
                                                    QColor(0x252525)));
    textEdit()->setPalette(palette);
    QFont font = textEdit()->font();
    font.setPointSizeF(10.5);
    textEdit()->setFont(font);
}

bool CustomCursorTextEditor::event(QEvent *e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }
    return KLiteRichTextEditor::event(e);
}

bool CustomCursorTextEditor::eventFilter(QObject *watched, QEvent *e)
{
    QWidget *viewport = textEdit()->viewport();
    if (!m_locked && e->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(e);
        if (!isVisible() || !rect().contains(mapFromGlobal(wheel->globalPosition().toPoint())))
            return KLiteRichTextEditor::eventFilter(watched, e);
        if (QScrollBar *bar = textEdit()->verticalScrollBar()) {
            const int step = wheel->angleDelta().y() > 0 ? -12 : 12;
            bar->setValue(qBound(bar->minimum(), bar->value() + step, bar->maximum()));
        }
        return KLiteRichTextEditor::eventFilter(watched, e);
    }
    if (m_locked) {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (watched == textEdit() && static_cast<QKeyEvent *>(e)->key() != Qt::Key_Escape)
                return true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
            if (watched == viewport)
                return true;
            break;
        default:
            break;
        }
    }
    return KLiteRichTextEditor::eventFilter(watched, e);
}

void CustomCursorTextEditor::paintEvent(QPaintEvent *e)
{
    KLiteRichTextEditor::paintEvent(e);
    if (!m_cursorShown)
        return;
    const QRect caret = cursorRect();
    const QRect bar(caret.left() + 2, caret.top(), 2, caret.height());
    QLinearGradient gradient(bar.topLeft(), bar.bottomRight());
    gradient.setColorAt(0.0, QColor(0x646AF7));
    gradient.setColorAt(0.66, QColor(0xE266C5));
    gradient.setColorAt(1.0, QColor(0xFFD9AC));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillRect(bar, gradient);
}
