#include "editor/choice/kchoicemenu.h"

#include "editor/keditorscale.h"

#include "mralite/kdrawhelper.h"
#include "mralite/klitelineeditor.h"
#include "mralite/klitescrollbar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using keditor::rounded;
using keditor::truncated;

namespace {
const QString kItemTheme = QStringLiteral("KChoiceMenuItem");
} // namespace

// ---- rows -----------------------------------------------------------------

KChoiceMenuItem::KChoiceMenuItem(const QString &text, KScrollableMenu *list)
    : QObject(list), m_list(list),
      m_tickIcon(KDrawHelper::isDarkSkin() ? QStringLiteral(":/icons/tick-dark.svg") : QStringLiteral(":/icons/tick.svg"))
{
    const QFontMetricsF metrics(list->font());
    const qreal u = metrics.horizontalAdvance(QChar(0x4E2D));
    m_text = metrics.elidedText(text, Qt::ElideRight, 16 * u);
    if (m_text == text)
        m_width = int(qMax(qreal(truncated(32)) + metrics.horizontalAdvance(text) + 8, qreal(148)));
    else
        m_width = int(8 + truncated(32) + 16 * u);
}

void KChoiceMenuItem::setChecked(bool checked) { m_checked = checked; }

QSize KChoiceMenuItem::sizeHint() const { return QSize(m_width, truncated(24)); }

void KChoiceMenuItem::paintRow(QPainter *painter, const QRect &r, const QString &text)
{
    QColor textColor;
    if (m_hovered) {
        const qreal radius = rounded(KDrawHelper::getHintFromTheme(kItemTheme, QStringLiteral("border"), 4).toReal());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(KDrawHelper::getBoundPathF(QRectF(r), radius, KDrawHelper::AllCorners),
                          KDrawHelper::getColorFromTheme(kItemTheme, QStringLiteral("background-hover"),
                                                         QColor::fromRgba(0x0F0D0D0D), true));
        painter->restore();
        textColor = KDrawHelper::getColorFromTheme(kItemTheme, QStringLiteral("text-hover"), QColor(), true);
    }
    if (m_checked) {
        const QRect tickArea(r.left() + rounded(8), r.top(), rounded(16), r.height());
        m_tickIcon.paint(painter, tickArea, Qt::AlignCenter, QIcon::Normal, QIcon::On);
    }
    const QRect textRect = r.adjusted(truncated(32), 0, -truncated(8), 0);
    KDrawHelper::drawText(painter, textRect, text, Qt::AlignLeft | Qt::AlignVCenter, painter->font(), kItemTheme,
                          Qt::ElideNone, KDrawHelper::Prop_Text, textColor);
}

void KChoiceMenuItem::paint(QPainter *painter, const QRect &rect) { paintRow(painter, rect, m_text); }

KCustomChoiceMenuItem::KCustomChoiceMenuItem(const QString &text, KScrollableMenu *list)
    : KChoiceMenuItem(tr("Custom"), list), m_edit(new KLiteLineEditor(list->viewport(), true, 1))
{
    m_edit->setText(text);
    m_edit->setFixedSize(rounded(116), rounded(24));
    m_edit->setPlaceholderText(tr("Please enter the content"));
    m_edit->setAttribute(Qt::WA_NativeWindow);
    m_edit->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_edit->winId();
    m_edit->setClearButtonEnabled(true);
    m_edit->setMaxLength(100);
    connect(m_edit, &KLiteLineEditor::textChanged, this, &KCustomChoiceMenuItem::choiceTextChanged);
    connect(m_edit, &KLiteLineEditor::returnPressed, this, &KCustomChoiceMenuItem::returnPressed);
}

QString KCustomChoiceMenuItem::text() const { return m_edit->text(); }
QLineEdit *KCustomChoiceMenuItem::lineEdit() const { return m_edit->innerEdit(); }

void KCustomChoiceMenuItem::setChecked(bool checked)
{
    KChoiceMenuItem::setChecked(checked);
    if (!checked)
        return;
    QPointer<KLiteLineEditor> edit(m_edit);
    QTimer::singleShot(100, this, [edit] {
        if (edit)
            edit->setFocus();
    });
}

QSize KCustomChoiceMenuItem::sizeHint() const { return QSize(truncated(148), truncated(52)); }

void KCustomChoiceMenuItem::paint(QPainter *painter, const QRect &rect)
{
    const QRect upper(rect.left(), rect.top(), rect.width(), truncated(24));
    paintRow(painter, upper, m_text);
    m_edit->move(rect.left() + truncated(32), int(upper.bottom() + 1 + keditor::dpiScaled(4)));
    m_edit->setFixedHeight(truncated(24));
}

// ---- the list -------------------------------------------------------------

KScrollableMenu::KScrollableMenu(KChoiceMenu *menu, QWidget *parent) : QAbstractScrollArea(parent), m_menu(menu)
{
    auto *bar = new KLiteScrollBar(Qt::Vertical, this);
    bar->setAutoFillBackground(false);
    bar->setAddLineButtonVisible(false);
    bar->setSubLineButtonVisible(false);
    bar->setThickness(truncated(6));
    bar->setSliderContentsMargins(0, 0, 0, 0);
    setVerticalScrollBar(bar);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    connect(bar, &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
}

KScrollableMenu::~KScrollableMenu() = default;

void KScrollableMenu::setItems(const QVector<KChoiceItem> &items, const QSet<int> &selected)
{
    for (int i = 0; i < items.size(); ++i) {
        KChoiceMenuItem *row = nullptr;
        if (items[i].type == 0) {
            row = new KChoiceMenuItem(items[i].text, this);
        } else {
            if (m_customRow)
                continue;
            auto *custom = new KCustomChoiceMenuItem(items[i].text, this);
            connect(custom, &KCustomChoiceMenuItem::returnPressed, this, [this] {
                activate();
                m_menu->hide();
            });
            connect(custom, &KCustomChoiceMenuItem::choiceTextChanged, m_menu, &KChoiceMenu::choiceChanged);
            custom->lineEdit()->installEventFilter(this);
            m_customRow = custom;
            row = custom;
        }
        if (!m_rows.empty()) {
            const KChoiceMenuItem *previous = m_rows.back();
            row->setPos(QPoint(previous->pos().x(),
                               int(previous->pos().y() + keditor::dpiScaled(4) + previous->sizeHint().height())));
        }
        m_contentWidth = qMax(m_contentWidth, row->sizeHint().width());
        m_contentHeight += row->sizeHint().height();
        m_rows.push_back(row);
        if (selected.contains(i)) {
            row->setChecked(true);
            m_checkedRow = int(m_rows.size()) - 1;
        }
    }
    // Seven rows and the six gaps between them.
    const int rowH = truncated(24);
    const int maxH = int(keditor::dpiScaled(6 * 4) + 7 * rowH);
    const int contentH = sizeHint().height();
    if (maxH < contentH)
        m_needsScrollBar = true;
    setFixedHeight(qMin(maxH, contentH));
    verticalScrollBar()->setRange(0, qMax(0, contentH - maxH));
    verticalScrollBar()->setPageStep(maxH);
    verticalScrollBar()->setSingleStep(rowH);
    if (!m_rows.empty())
        moveDown();
}

QSize KScrollableMenu::sizeHint() const
{
    const int gaps = qMax(0, int(m_rows.size()) - 1);
    return QSize(m_contentWidth, int(m_contentHeight + keditor::dpiScaled(4) * gaps));
}

QSet<int> KScrollableMenu::selection() const
{
    QSet<int> checked;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->isChecked())
            checked.insert(int(i));
    }
    return checked;
}

QString KScrollableMenu::customText() const { return m_customRow ? m_customRow->text() : QString(); }
bool KScrollableMenu::isCustomChecked() const { return m_customRow && m_customRow->isChecked(); }

QRect KScrollableMenu::rowRect(int i) const
{
    const KChoiceMenuItem *row = m_rows[size_t(i)];
    QRect r(row->pos(), row->sizeHint());
    r.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    r.setWidth(m_contentWidth);
    return r;
}

int KScrollableMenu::rowAt(const QPoint &pos) const
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (rowRect(i).contains(pos))
            return i;
    }
    return -1;
}

void KScrollableMenu::setCurrentRow(int i)
{
    if (i == m_currentRow)
        return;
    if (m_currentRow >= 0)
        m_rows[size_t(m_currentRow)]->setHovered(false);
    m_currentRow = i;
    if (i >= 0)
        m_rows[size_t(i)]->setHovered(true);
    viewport()->update();
}

void KScrollableMenu::moveDown()
{
    if (m_rows.empty())
        return;
    if (m_currentRow >= 0)
        m_rows[size_t(m_currentRow)]->setHovered(false);
    m_currentRow = (m_currentRow < 0 || m_currentRow + 1 >= int(m_rows.size())) ? 0 : m_currentRow + 1;
    m_rows[size_t(m_currentRow)]->setHovered(true);
    scrollToRow(m_currentRow);
    viewport()->update();
}

void KScrollableMenu::moveUp()
{
    if (m_rows.empty())
        return;
    if (m_currentRow >= 0)
        m_rows[size_t(m_currentRow)]->setHovered(false);
    m_currentRow = m_currentRow <= 0 ? int(m_rows.size()) - 1 : m_currentRow - 1;
    m_rows[size_t(m_currentRow)]->setHovered(true);
    scrollToRow(m_currentRow);
    viewport()->update();
}

void KScrollableMenu::scrollToRow(int i)
{
    const QRect r = rowRect(i);
    const int h = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    const int bottom = r.top() + r.height();
    if (r.top() >= 0 && bottom <= h)
        return;
    if (bottom > h)
        bar->setValue(int(keditor::dpiScaled(4) + bottom - h + bar->value()));
    else if (r.top() < 0)
        bar->setValue(int(r.top() + bar->value() - keditor::dpiScaled(4)));
}

void KScrollableMenu::activate()
{
    if (m_pressedRow < 0 || m_pressedRow >= int(m_rows.size()))
        return;
    KChoiceMenuItem *row = m_rows[size_t(m_pressedRow)];
    if (!m_menu->isSingle()) {
        row->setChecked(!row->isChecked());
        emit m_menu->choiceChanged();
    } else if (m_pressedRow != m_checkedRow) {
        row->setChecked(true);
        if (m_checkedRow >= 0)
            m_rows[size_t(m_checkedRow)]->setChecked(false);
        m_checkedRow = m_pressedRow;
        emit m_menu->choiceChanged();
        if (!isCustomChecked())
            m_menu->hide();
    }
    viewport()->update();
}

bool KScrollableMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (m_customRow && watched == m_customRow->lineEdit() && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && !m_customRow->isChecked()) {
        const auto it = std::find(m_rows.begin(), m_rows.end(), m_customRow);
        m_pressedRow = int(it - m_rows.begin());
        setCurrentRow(m_pressedRow);
        activate();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void KScrollableMenu::mousePressEvent(QMouseEvent *event)
{
    m_pressedRow = rowAt(event->pos());
    viewport()->update();
}

void KScrollableMenu::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedRow >= 0 && rowAt(event->pos()) == m_pressedRow)
        activate();
}

void KScrollableMenu::mouseMoveEvent(QMouseEvent *event) { setCurrentRow(rowAt(event->pos())); }

void KScrollableMenu::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_pressedRow = m_currentRow;
        activate();
        break;
    case Qt::Key_Up:
        moveUp();
        break;
    case Qt::Key_Down:
        moveDown();
        break;
    default:
        break;
    }
}

void KScrollableMenu::leaveEvent(QEvent *) { setCurrentRow(-1); }

void KScrollableMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(rect(), KDrawHelper::getColorFromTheme(QStringLiteral("KMenuWidget"), QStringLiteral("background"),
                                                            QColor(Qt::white), true));
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_rows[size_t(i)]->paint(&painter, rowRect(i));
}

// ---- the menu -------------------------------------------------------------

KChoiceMenu::KChoiceMenu(bool single, QWidget *parent) : KLiteMenu(parent, 1), m_single(single)
{
    setMouseTracking(false);
    setAttribute(Qt::WA_DeleteOnClose);
}

KChoiceMenu::~KChoiceMenu() = default;

void KChoiceMenu::setItems(const QVector<KChoiceItem> &items, const QSet<int> &selected)
{
    m_list = new KScrollableMenu(this, this);
    m_list->setItems(items, selected);
    const int m = truncated(8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(m, m, m, m);
    layout->addWidget(m_list);
    int width = qMax(rounded(164), m_list->sizeHint().width() + 2 * m);
    if (m_list->needsScrollBar())
        width += m_list->verticalScrollBar()->sizeHint().width();
    setFixedWidth(width);
}

QSet<int> KChoiceMenu::selection() const { return m_list ? m_list->selection() : QSet<int>(); }
QString KChoiceMenu::customText() const { return m_list ? m_list->customText() : QString(); }
bool KChoiceMenu::isCustomChecked() const { return m_list && m_list->isCustomChecked(); }

void KChoiceMenu::mousePressEvent(QMouseEvent *event)
{
    setAttribute(Qt::WA_NoMouseReplay);
    KLiteMenu::mousePressEvent(event);
}

namespace {
bool goesToList(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}
} // namespace

void KChoiceMenu::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (goesToList(key) && m_list) {
        m_list->keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right) {
        hide();
        if (QWidget *editor = parentWidget())
            QApplication::postEvent(editor, new QKeyEvent(event->type(), key, event->modifiers()));
        return;
    }
    KLiteMenu::keyPressEvent(event);
}

void KChoiceMenu::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        hide();
        return;
    }
    if (goesToList(key) && m_list) {
        m_list->keyReleaseEvent(event);
        return;
    }
    KLiteMenu::keyReleaseEvent(event);
}

void KChoiceMenu::resizeEvent(QResizeEvent *event)
{
    QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = this->screen();
    if (screen) {
        const QRect s = screen->geometry();
        QPoint p = pos();
        if (p.x() < s.left())
            p.setX(s.left());
        else if (p.x() + width() > s.right())
            p.setX(s.right() - width());
        if (p.y() < s.top())
            p.setY(s.top());
        else if (p.y() + height() > s.bottom())
            p.setY(s.bottom() - height());
        move(p);
    }
    KLiteMenu::resizeEvent(event);
}
