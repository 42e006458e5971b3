// Copies of an opened file: what is copied is the file as it was opened.
#include "filetestsupport.h"

#include "transport/files/kyexopenedfile.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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

namespace {
// A file's bytes mapped shared for writing.
struct Mapping
{
    char *bytes = nullptr;
    size_t size = 0;
    Mapping(const QString &path, size_t length)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return;
        void *mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (mapped != MAP_FAILED) {
            bytes = static_cast<char *>(mapped);
            size = length;
        }
    }
    ~Mapping()
    {
        if (bytes)
            ::munmap(bytes, size);
    }
    Mapping(const Mapping &) = delete;
    Mapping &operator=(const Mapping &) = delete;
};
} // namespace

// Attack: the file's bytes are rewritten after their checksum was taken in
// a way that no size or time shows: through a shared mapping whose pages
// were written once before (a write to a page already mapped for writing
// stamps no time; on a memory file system none ever does). Every part reads
// whole and the file's state is as it was taken; only the checksum of the
// bytes read tells, and the content is refused at its end.
TEST(CheckedContent, BytesChangedWhereNoTimeShowsFailByTheirChecksum)
{
    QTemporaryDir dir(QStringLiteral("/dev/shm/kyex-checked-XXXXXX"));
    if (!dir.isValid())
        GTEST_SKIP() << "no memory file system at /dev/shm";
    const QString path = dir.filePath(QStringLiteral("mapped.bin"));
    const QByteArray original = filetest::patternBytes(256 * 1024 + 5, 7);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(original), original.size());
    }
    Mapping mapping(path, size_t(original.size()));
    ASSERT_NE(mapping.bytes, nullptr);
    // Every page written once through the mapping, with the byte it holds.
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    for (qint64 at = 0; at < original.size(); at += page)
        mapping.bytes[at] = original.at(int(at));

    const std::shared_ptr<KYexOpenedFile> file = KYexOpenedFile::openShared(path);
    ASSERT_TRUE(file);
    QString why;
    const std::shared_ptr<KYexCheckedContent> content = KYexCheckedContent::take(file, &why);
    ASSERT_TRUE(content) << why.toStdString();
    EXPECT_EQ(content->md5Hex(), filetest::md5Hex(original));
    const KYexOpenedFile::State taken = file->state();
    for (qint64 at = 0; at < original.size(); at += page)
        mapping.bytes[at] = char(~mapping.bytes[at]);
    if (!file->state().changeSince(taken).isEmpty())
        GTEST_SKIP() << "a write through a mapping stamps the file's times here";

    QByteArray part(64 * 1024, Qt::Uninitialized);
    qint64 offset = 0;
    for (qint64 n = 0; (n = content->readPart(offset, part.data(), part.size(), &why)) != 0; offset += n)
        ASSERT_GT(n, 0) << why.toStdString();
    EXPECT_EQ(offset, original.size());
    const QString reason =
        QStringLiteral("the file changed while it was read: the bytes read are not those whose checksum was taken");
    EXPECT_EQ(content->changeReason(), reason);
    EXPECT_EQ(content->incompleteReason(), reason);
}
