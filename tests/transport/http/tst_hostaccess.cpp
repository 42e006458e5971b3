// The host application object and its core application.
#include "transport/http/kxhostaccess.h"

#include "mralite/kxapplication.h"
#include "yexcore/kyexhostcontrol.h"

#include <gtest/gtest.h>

TEST(HostAccess, applicationAndCoreApplication)
{
    KYexHostControl::reset();
    EXPECT_EQ(kxApplication(), KxApplication::instance());
    EXPECT_EQ(hostCoreApplication(), KYexHostControl::application());
}
