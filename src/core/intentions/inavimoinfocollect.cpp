#include "core/intentions/inavimoinfocollect.h"

namespace navimo_info_collect {

namespace {
InfoCollectFactory infoCollectFactory = nullptr;
} // namespace

void setInfoCollectFactory(InfoCollectFactory factory)
{
    infoCollectFactory = factory;
}

std::unique_ptr<INavimoInfoCollect> newInfoCollect()
{
    return infoCollectFactory ? infoCollectFactory() : nullptr;
}

} // namespace navimo_info_collect
