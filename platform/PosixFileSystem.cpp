#include "platform/FileSystem.h"
#include "platform/PathCodec.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixFileSystem final : public FileSystem
{
public:
    bool removeFile(const QString &path) override
    {
        const QByteArray bytes = PathCodec::encode(path);
        return ::unlink(bytes.constData()) == 0;
    }

    bool pathExists(const QString &path) override
    {
        const QByteArray bytes = PathCodec::encode(path);
        struct stat st;
        return ::lstat(bytes.constData(), &st) == 0;
    }
};

} // namespace

FileSystem &FileSystem::native()
{
    static PosixFileSystem fs;
    return fs;
}
