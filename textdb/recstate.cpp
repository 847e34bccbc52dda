#include "textdb/recstate.h"

namespace qvx {
namespace recstate {

Values& Local() {
    static Values v;
    return v;
}

int DataType() { return Local().cDataType; }
int CurrentDatabase() { return Local().nCurrentDatabase; }
int IndexCount() { return Local().nIndexes; }
long RecordCount() { return Local().lRecordCount; }
long StrucCount() { return Local().lStrucCount; }
void SetRecordCount(long n) { Local().lRecordCount = n; }
void SetStrucCount(long n) { Local().lStrucCount = n; }
long MaxRecordLen() { return Local().lMaxRecordLen; }
bool FlatData() { return Local().bFlatData; }
bool LongData() { return Local().bLongData; }
bool SgmlStrip() { return Local().bSgmlStrip; }
bool SgmlDisplay() { return Local().bSgmlDisplay; }
int TextCompressed() { return Local().cTextCompressed; }
std::string FlatPtrFile() { return Local().szFlatPtrFile; }
std::string FlatPtrLocalPath() { return Local().szFlatPtrLocalPath; }
std::string TextPath() { return Local().szText; }
std::string DisplayHitsFile() { return Local().szDisplayHitsFile; }
std::string RefTitlExpandIndexFile() { return Local().szRefTitlExpandIndexFile; }
std::string ProgramDir() { return Local().szProgramDir; }
int SpecialField(const char* tag) {
    auto it = Local().special.find(tag ? tag : "");
    return it == Local().special.end() ? -1 : it->second;
}
int MappingFileLoaded() { return Local().bMappingFile; }
void SetMappingFileLoaded(int b) { Local().bMappingFile = b; }

}  // namespace recstate
}  // namespace qvx
