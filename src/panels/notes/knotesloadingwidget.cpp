/*
 * Shows how far note generation has come and passes on the wish to stop it. The caller feeds
 * counts through setProgress and setDone, which rebuild the title; a button click and Escape both
 * leave as sigStopBtnClicked, and nothing here ends the work or closes the panel. One QMovie is
 * shared by the logo label, the theme handler and the show and hide events, so it plays while the
 * panel is shown and goes on playing across a skin change.
 */
#include "panels/notes/knotesloadingwidget.h"

#include "panels/widgets/kxyexaigcgraphicseffect.h"
#include "panels/widgets/kyexaigcgradient.h"
#include "panels/hostui/kyexnavimoutillite.h"

#include "hoxel/kzepstyle.h"
#include "mralite/kapplication.h"
#include "mralite/kappskin.h"
#include "mralite/kdrawhelper.h"
#include "mralite/klitebutton.h"
#include "mralite/klitelabel.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
int scaled(int value)
{
    return int(KZEPStyle::dpiScaled(value));
}
} // namespace

KNotesLoadingWidget::KNotesLoadingWidget(QWidget *parent)
    : KYexFreeDragWidget(parent), m_progressFormat(tr("Generating comments %1/%2page..."))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing also deletes the panel, so a pointer to it must not be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Escape arrives through keyPressEvent, which needs the keyboard focus; a click on the panel
    // can give it that.
    setFocusPolicy(Qt::ClickFocus);
    initAnimations();
    setMinimumWidth(scaled(360));
    setFixedHeight(scaled(42));
    if (KAppSkin *skin = KApplication::skin())
        connect(skin, &KAppSkin::skinChanged, this, &KNotesLoadingWidget::onThemeChanged);
    // Without a file the movie is invalid, so the logo for the current skin is chosen here, before
    // the label gets the movie.
    if (!m_movie.isValid())
        setMovieFile();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaled(16), scaled(8), scaled(12), scaled(8));
    auto *logo = new QLabel(this);
    logo->setFixedSize(scaled(20), scaled(20));
    logo->setMovie(&m_movie);
    layout->addWidget(logo);
    m_titleLabel = new KLiteLabel(this);
    m_titleLabel->setThemeClass(QStringLiteral("KxYexLoadingTitle"));
    m_titleLabel->setMinimumWidth(scaled(126));
    layout->addWidget(m_titleLabel);
    layout->addStretch();
    m_stopButton = new KLiteButton(this);
    m_stopButton->setContentsMargins(5, 1, 5, 1);
    m_stopButton->setThemeClass(QStringLiteral("KxYexLoadingWidgetStopButton"));
    m_stopButton->setText(tr("stop(Esc)"));
    m_stopButton->setFont(QFont(QStringLiteral("Microsoft YaHei"), 9));
    m_stopButton->setIcon(KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("yex_ai_stop_button")));
    m_stopButton->setFixedSize(scaled(81), scaled(24));
    connect(m_stopButton, &QPushButton::clicked, this, &KNotesLoadingWidget::sigStopBtnClicked);
    layout->addWidget(m_stopButton);

    auto *effect = new KxYexAIGCGraphicsEffect(this);
    effect->setBlurRadius(32);
    effect->setOffset(QPointF(0, 12));
    effect->initGradientStops();
    setGraphicsEffect(effect);
}

// The running state is noted first because the movie is stopped for the change of file and has to
// be started again afterwards. A movie that was not running stays stopped until showEvent starts
// it. Without a skin the light logo is used.
void KNotesLoadingWidget::setMovieFile()
{
    KAppSkin *skin = KApplication::skin();
    const bool dark = skin && skin->isDarkSkin();
    const bool running = m_movie.state() == QMovie::Running;
    m_movie.stop();
    m_movie.setFileName(dark ? QStringLiteral(":/icons_svg/20x20/zep_ai_logo_black.gif")
                             : QStringLiteral(":/icons_svg/20x20/zep_ai_loading.gif"));
    m_movie.setScaledSize(QSize(scaled(20), scaled(20)));
    if (running)
        m_movie.start();
}

void KNotesLoadingWidget::onThemeChanged()
{
    setMovieFile();
}

// With the untranslated text, setProgress(3, 12) shows "Generating comments 3/12page...". The
// width may grow here but is not reduced when a later text is shorter.
void KNotesLoadingWidget::setProgress(int done, int total)
{
    m_done = done;
    m_total = total;
    m_titleLabel->setText(m_progressFormat.arg(done).arg(total));
    // The box grows with its text: the progress is never cut by the stop button.
    if (layout() && layout()->sizeHint().width() > width())
        resize(layout()->sizeHint().width(), height());
}

// Reuses the total of the last setProgress, so that call has to come first; until then m_total is
// -1.
void KNotesLoadingWidget::setDone(int done)
{
    setProgress(done, m_total);
}

QString KNotesLoadingWidget::titleText() const
{
    return m_titleLabel->text();
}

void KNotesLoadingWidget::showEvent(QShowEvent *event)
{
    if (m_movie.state() != QMovie::Running)
        m_movie.start();
    KYexFreeDragWidget::showEvent(event);
}

void KNotesLoadingWidget::hideEvent(QHideEvent *event)
{
    if (m_movie.state() == QMovie::Running)
        m_movie.stop();
    KYexFreeDragWidget::hideEvent(event);
}

void KNotesLoadingWidget::keyPressEvent(QKeyEvent *event)
{
    // Escape ends here and does not reach the base class; other keys do.
    if (event->key() == Qt::Key_Escape) {
        emit sigStopBtnClicked();
        return;
    }
    KYexFreeDragWidget::keyPressEvent(event);
}

void KNotesLoadingWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int radius = KDrawHelper::getHintFromTheme(QStringLiteral("knoteseditwidget"), QStringLiteral("borderRadius"), 0).toInt();
    QPainterPath path;
    // The fill stops 4 pixels above the bottom edge: at a height of 42 it covers 38.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -4), radius, radius);
    painter.fillPath(path, KDrawHelper::getColorFromTheme(QStringLiteral("KxYexLoadingWidget"), QStringLiteral("background"), Qt::white));
    drawAiGradientBorder(&painter, this,
                         KDrawHelper::getColorFromTheme(QStringLiteral("KxYexLoadingWidget"), QStringLiteral("background"), Qt::white),
                         QColor(), 7);
}
