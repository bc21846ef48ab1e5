#pragma once
// A line file: a stored path and the operations that open, read, write and
// close text files under it. It holds no open file itself; the caller keeps
// the file number and passes it back, so one handler can serve several files.

#include <cstdint>
#include <string>
#include <string_view>

#include "FileTable.h"
#include "Result.h"

namespace scrubwell {

class fileHandler {
public:
    explicit fileHandler(FileTable& files) : files_(files) {}

    void SetFileName(std::string strFile) { fileName_ = std::move(strFile); }
    const std::string& GetFileName() const { return fileName_; }

    Result<int32_t> OpenFile() { return files_.OpenForRead(fileName_); }
    // The caller tests AtEnd before every read: reading past the end fails.
    Result<std::string_view> GetNextLine(int32_t fileNumber) { return files_.ReadLine(fileNumber); }
    Result<bool> AtEnd(int32_t fileNumber) { return files_.AtEnd(fileNumber); }
    Status CloseFile(int32_t fileNumber) { return files_.Close(fileNumber); }

    Result<int32_t> OpenFileForWrite() { return files_.OpenForWrite(fileName_); }
    // Written under a name of its own and put in place when closed (see
    // FileTable::Writing).
    Result<int32_t> OpenFileForReplace() {
        return files_.OpenForWrite(fileName_, FileTable::Writing::ThroughReplacement);
    }
    Status WriteNextLine(std::string_view strData, int32_t fileNumber) { return files_.WriteLine(fileNumber, strData); }
    Status CloseWriteFile(int32_t fileNumber) { return files_.Close(fileNumber); }

    FileTable& Files() { return files_; }

private:
    FileTable& files_;
    std::string fileName_;
};

}  // namespace scrubwell
