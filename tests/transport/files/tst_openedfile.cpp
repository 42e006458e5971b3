// Copies of an opened file: what is copied is the file as it was opened.
#include "filetestsupport.h"

#include "transport/files/kyexopenedfile.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
enum class Between { Nothing, CutToAThird, GrownByHalf, RewrittenInPlace };

struct CopyCase
{
    const char *name;
    Between change;
};

class OpenedFileCopy : public ::testing::TestWithParam<CopyCase>
{
};

// Attack: the file is changed in place between its open (where it was
// judged) and its copy: cut to a third, grown by half, or rewritten at the
// same size. The copy fails with the reason and leaves nothing at the
// target or beside it; an unchanged file is copied byte for byte.
TEST_P(OpenedFileCopy, CopiesOnlyTheFileAsItWasOpened)
{
    const CopyCase c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QByteArray original = filetest::patternBytes(3 * 1024 * 1024 + 17, 5); // more than one block
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(original), original.size());
    }
    KYexOpenedFile opened;
    ASSERT_TRUE(opened.open(source)) << opened.errorString().toStdString();
    switch (c.change) {
    case Between::Nothing:
        break;
    case Between::CutToAThird:
        kyextest::changeFile(source, kyextest::FileChange::CutToAThird);
        break;
    case Between::GrownByHalf:
        kyextest::changeFile(source, kyextest::FileChange::GrownByHalf);
        break;
    case Between::RewrittenInPlace:
        kyextest::changeFile(source, kyextest::FileChange::RewrittenInPlace);
        break;
    }
    const QString target = dir.filePath(QStringLiteral("copy.bin"));
    QString why;
    const bool copied = opened.copyTo(target, &why);
    if (c.change == Between::Nothing) {
        ASSERT_TRUE(copied) << why.toStdString();
        EXPECT_EQ(filetest::fileBytes(target), original);
        EXPECT_EQ(QFileInfo(target).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
        return;
    }
    EXPECT_FALSE(copied);
    EXPECT_TRUE(why.contains(QLatin1String("changed"))) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target)) << "no copy is left";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("source.bin")})
        << "nothing half-written beside it";
}

INSTANTIATE_TEST_SUITE_P(Changes, OpenedFileCopy,
                         ::testing::Values(CopyCase{"Unchanged", Between::Nothing},
                                           CopyCase{"CutToAThird", Between::CutToAThird},
                                           CopyCase{"GrownByHalf", Between::GrownByHalf},
                                           CopyCase{"RewrittenInPlace", Between::RewrittenInPlace}),
                         [](const ::testing::TestParamInfo<CopyCase> &info) { return std::string(info.param.name); });
} // namespace
