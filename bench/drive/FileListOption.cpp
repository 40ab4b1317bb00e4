// quorvex-drive option --print-file-list FILE: writes the file list as the
// search left it to FILE, one line per listed file: the line as the list
// shows it, then its modification time in seconds, its blocks on disk and
// whether it is the first name of its file (1 or 0), TAB-separated, names as
// the bytes they stand for. Two searches of the same unchanged tree (warm
// and cold, say) must write the same bytes.
#include "DriveOptions.h"
#include "app/Program.h"
#include "model/Workspace.h"
#include "platform/PathCodec.h"

#include <cstdio>

namespace {

int printFileList(DriveContext &context, const QString &value)
{
    std::FILE *out = std::fopen(PathCodec::encode(value).constData(), "wb");
    if (!out) {
        std::perror("--print-file-list");
        return 1;
    }
    const FileList &list = context.program.ws->fileList;
    for (int i = 0; i < list.count(); ++i) {
        const QByteArray line = PathCodec::encode(list.line(i));
        std::fprintf(out, "%s\t%lld\t%llu\t%d\n", line.constData(), static_cast<long long>(list.modified(i)),
                     static_cast<unsigned long long>(list.blocksOnDisk(i)), list.firstName(i) ? 1 : 0);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

DriveOptionRegistrar reg({u"--print-file-list"_qs, true, u"FILE: write every listed file with its attributes"_qs,
                          printFileList});

} // namespace
