#include "panels/kyexaigcresloader.h"

#include "mralite/kapplication.h"

#include <QString>

static const char kBoxSkinPackage[] = "kyexaigcbox";

KYexAIGCResLoader::KYexAIGCResLoader()
{
    if (KAppSkin *skin = KApplication::skin())
        skin->addSubPackage(QString::fromLatin1(kBoxSkinPackage));
}

KYexAIGCResLoader::~KYexAIGCResLoader()
{
    if (KAppSkin *skin = KApplication::skin())
        skin->releaseSubPackage(QString::fromLatin1(kBoxSkinPackage));
}
