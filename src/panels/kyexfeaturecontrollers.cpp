#include "panels/kyexfeaturecontrollers.h"
#include "usage/kyexgeneratepptinfocollect.h"

#include "panels/kyexpanelhost.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"
#include "vrx/khostconfig.h"

#include <QPointer>
#include <QVBoxLayout>

class KYexFeatureBoxWidget : public QWidget
{
public:
    KYexFeatureBoxWidget(QWidget *parent, const QString &url) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new KCefViewWidget(this, QStringLiteral("YexAiPage"));
        view->loadUrl(url);
        layout->addWidget(view);
        resize(400, 560);
    }
    KCefViewWidget *view = nullptr;
};

KYexWebFeatureController::KYexWebFeatureController(IKDocument *doc, int boxType, const QString &pageUrl)
    : IYexAigcWebBoxController(doc), m_boxType(boxType), m_pageUrl(pageUrl)
{
}

KYexWebFeatureController::~KYexWebFeatureController()
{
    delete m_widget.data();
}

void KYexWebFeatureController::showBox()
{
    ++m_record.opened;
    m_record.lastParams = m_params;
    if (!m_widget) {
        m_widget = new KYexFeatureBoxWidget(kyexpanels::currentMainWindowWidget(), m_pageUrl);
        attachPage(m_widget->view);
    }
    m_widget->show();
}

void KYexWebFeatureController::closeBox()
{
    if (m_widget)
        m_widget->hide();
    IYexAigcWebBoxController::closeBox();
}

QWidget *KYexWebFeatureController::boxWidget() const
{
    return m_widget;
}

KCefViewWidget *KYexWebFeatureController::pageView() const
{
    return m_widget ? m_widget->view : nullptr;
}

void KYexWebFeatureController::onBoxShown()
{
    ++m_record.shown;
    if (m_widget)
        m_widget->show();
}

void KYexWebFeatureController::onBoxHidden()
{
    ++m_record.hidden;
    if (m_widget)
        m_widget->hide();
}

KGeneratePptControllerBase::KGeneratePptControllerBase(IKDocument *doc, std::shared_ptr<KYexNavimoDispatcher> navimo,
                                                       std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai)
    : KYexWebFeatureController(doc, GeneratePpt, QStringLiteral("local://yexai/generateppt/index.html"))
    , m_navimo(std::move(navimo))
    , m_ai(std::move(ai))
    , m_infoCollect(std::make_unique<KYexGeneratePptInfoCollect>())
{
}

KGeneratePptControllerBase::~KGeneratePptControllerBase() = default;

void KGeneratePptControllerBase::markAiUsed()
{
    kyexpanels::setAiUsed(m_doc, true);
    if (vrx::KHostConfig::supports(QStringLiteral("YexAINpsDlg")))
        emit aiUsed();
}

KGenerateSlideController::KGenerateSlideController(IKDocument *doc, std::shared_ptr<KYexNavimoDispatcher> navimo,
                                                   std::shared_ptr<kaiyexdispatcher::KaiYexDispatcher> ai)
    : KYexWebFeatureController(doc, GenerateSlide, QStringLiteral("local://yexai/generateslide/index.html"))
    , m_navimo(std::move(navimo))
    , m_ai(std::move(ai))
{
}

KText2TextController::KText2TextController(IKDocument *doc)
    : KYexWebFeatureController(doc, GenerateText, QStringLiteral("local://yexai/text2text/index.html"))
{
}

KGenerateNoteController::KGenerateNoteController(IKDocument *doc) : IYexAigcBoxController(doc) {}

KGenerateNoteController::~KGenerateNoteController()
{
    delete m_widget.data();
}

void KGenerateNoteController::showBox()
{
    ++m_record.opened;
    m_record.lastParams = m_params;
    if (!m_widget) {
        m_widget = new QWidget(kyexpanels::currentMainWindowWidget(), Qt::Tool | Qt::FramelessWindowHint);
        m_widget->resize(360, 240);
    }
    m_widget->show();
}

void KGenerateNoteController::closeBox()
{
    if (m_widget)
        m_widget->hide();
    IYexAigcBoxController::closeBox();
}

QWidget *KGenerateNoteController::boxWidget() const
{
    return m_widget;
}

void KGenerateNoteController::onBoxShown()
{
    ++m_record.shown;
    if (m_widget)
        m_widget->show();
}

void KGenerateNoteController::onBoxHidden()
{
    ++m_record.hidden;
    if (m_widget)
        m_widget->hide();
}
