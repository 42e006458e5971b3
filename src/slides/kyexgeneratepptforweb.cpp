/*
 * Passes each call on to the controller: document work goes to its multiFormat() part, undoing to
 * its transaction, and stopping to the controller itself. The two parts are fetched again at every
 * call and may be absent; the call then does nothing and the caller is not told.
 */
#include "slides/kyexgeneratepptforweb.h"

#include "conversion/kmultiformat2pptcontroller.h"
#include "generation/kgeneratepptcontroller.h"
#include "support/ktransactioncontroller.h"

// The controller becomes the QObject parent and so deletes this object along with itself. It must
// not be null, as the methods use it unchecked.
KYexGeneratePptForWeb::KYexGeneratePptForWeb(KGeneratePptController *controller)
    : QObject(controller), m_controller(controller)
{
}

void KYexGeneratePptForWeb::disconnectDocFeatures()
{
    if (auto doc = m_controller->multiFormat())
        doc->disconnectDocFeatures();
}

void KYexGeneratePptForWeb::generateFromDocument(const QVariantMap &args)
{
    if (auto doc = m_controller->multiFormat())
        doc->generatePptFromDocument(args);
}

QVariantMap KYexGeneratePptForWeb::getIsStartByCommand() const
{
    auto doc = m_controller->multiFormat();
    // An empty map stands for a missing document part.
    return doc ? doc->getIsStartByCommand() : QVariantMap();
}

void KYexGeneratePptForWeb::retryFromPosOutline()
{
    if (auto doc = m_controller->multiFormat())
        doc->generatePptFromPosOutline();
}

void KYexGeneratePptForWeb::undoAll()
{
    if (auto transaction = m_controller->transaction())
        transaction->undoAll();
}

void KYexGeneratePptForWeb::downloadCloudFile(const QString &fileId, const QString &fileName)
{
    if (auto doc = m_controller->multiFormat())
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
