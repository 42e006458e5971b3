/*
 * Stacks a close button row, a default text and a content widget in one frameless column.
 * setContentWidget() and setDefaultText() keep the same rule between them: the text shows only
 * while there is no content and the text is not empty. The close button goes through
 * QWidget::close(), so it ends in closeEvent() and the closed() signal.
 */
#include "mralite/klitewidgetcontainerwindow.h"

#include "mralite/kdrawhelper.h"
#include "mralite/klitestyle.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

KLiteWidgetContainerWindow::KLiteWidgetContainerWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("KLiteWidgetContainerWindow"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    m_closeButton = new QPushButton(QStringLiteral("×"), this);
    m_closeButton->setObjectName(QStringLiteral("containerCloseButton"));
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(m_closeButton);
    m_layout->addLayout(bar);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("containerDefaultText"));
    m_textLabel->setWordWrap(true);
    m_textLabel->hide();
    m_layout->addWidget(m_textLabel);
}

KLiteWidgetContainerWindow::~KLiteWidgetContainerWindow() = default;

void KLiteWidgetContainerWindow::applyThemeClass(const QString &themeClass)
{
    m_themeClass = themeClass;
}

int KLiteWidgetContainerWindow::themeIntHint(const QString &key, int def) const
{
    if (m_themeClass.isEmpty())
        return def;
    bool ok = false;
    const int v = KDrawHelper::getHintFromTheme(m_themeClass, key, def).toInt(&ok);
    // A hint that does not convert to an integer also falls back to def.
    return ok ? v : def;
}

void KLiteWidgetContainerWindow::setContentWidget(QWidget *widget)
{
    // Without this return, setting the current widget again would schedule it for deletion below.
    if (m_content == widget)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        // The window owns its content, so a replaced widget is destroyed. Deferring that lets the
        // old content trigger its own replacement from a signal handler.
        m_content->deleteLater();
    }
    m_content = widget;
    if (widget) {
        widget->setParent(this);
        m_layout->addWidget(widget);
        widget->show();
        m_textLabel->hide();
    } else {
        m_textLabel->setVisible(!m_text.isEmpty());
    }
}

void KLiteWidgetContainerWindow::setDefaultText(const QString &text)
{
    m_text = text;
    m_textLabel->setText(text);
    m_textLabel->setVisible(!m_content && !text.isEmpty());
}

void KLiteWidgetContainerWindow::setCloseButtonVisible(bool visible)
{
    // Stored separately because the button's isVisible() is also false while the window itself is
    // hidden.
    m_closeVisible = visible;
    m_closeButton->setVisible(visible);
}

QMargins KLiteWidgetContainerWindow::shadowMarginsHint() const
{
    const int s = qRound(KLiteStyle::dpiScaled(m_shadow));
    return QMargins(s, s, s, s);
}

void KLiteWidgetContainerWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Qt hides the window only after this handler returns, so directly connected slots run before
    // that.
    if (event->isAccepted())
        emit closed();
}
