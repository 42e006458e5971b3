/*
 * Passes the page's requests on to whatever the controller holds at that moment: its document
 * flow, its edit transaction, or the controller itself. The flow and the transaction are looked up
 * anew for each request and may be null, and then the request is dropped without an error.
 */
#include "generation/kyexgeneratepptforweb.h"

#include "generation/ikmultiformat2ppt.h"
#include "generation/kgeneratepptcontroller.h"
#include "support/edits/ktransactioncontroller.h"

// The controller becomes the QObject parent, so it deletes this object. It is used unchecked and
// must not be null.
KYexGeneratePptForWeb::KYexGeneratePptForWeb(KGeneratePptController *controller)
    : QObject(controller), m_controller(controller)
{
}

void KYexGeneratePptForWeb::disconnectDocFeatures()
{
    if (auto doc = m_controller->multiFormat<IKMultiFormat2Ppt>())
        doc->disconnectDocFeatures();
}

void KYexGeneratePptForWeb::generateFromDocument(const QVariantMap &args)
{
    if (auto doc = m_controller->multiFormat<IKMultiFormat2Ppt>())
        doc->generatePptFromDocument(args);
}

QVariantMap KYexGeneratePptForWeb::getIsStartByCommand() const
{
    auto doc = m_controller->multiFormat<IKMultiFormat2Ppt>();
    // Without a document flow the caller gets an empty map.
    return doc ? doc->getIsStartByCommand() : QVariantMap();
}

void KYexGeneratePptForWeb::retryFromPosOutline()
{
    if (auto doc = m_controller->multiFormat<IKMultiFormat2Ppt>())
        doc->generatePptFromPosOutline();
}

void KYexGeneratePptForWeb::undoAll()
{
    if (auto transaction = m_controller->transaction())
        transaction->undoAll();
}

void KYexGeneratePptForWeb::downloadCloudFile(const QString &fileId, const QString &fileName)
{
    if (auto doc = m_controller->multiFormat<IKMultiFormat2Ppt>())
        doc->downloadCloudFile(fileId, fileName);
}

void KYexGeneratePptForWeb::stopGenerateOutline()
{
    m_controller->stopGenerateOutline();
}

void KYexGeneratePptForWeb::stopGenerateSlides()
{
    m_controller->endSlideInsertion();
}
