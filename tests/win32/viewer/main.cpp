// A stand-in document viewer for the driver tests: writes its command line
// and current folder to its own path with ".txt" and ends with 1 when its
// file name holds "fail", else 0.
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH] = "", dir[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    GetCurrentDirectoryA(sizeof dir, dir);
    std::string out = self;
    out = out.substr(0, out.find_last_of('.')) + ".txt";
    if (FILE* f = std::fopen(out.c_str(), "wb")) {
        std::fprintf(f, "%s\n%s\n", GetCommandLineA(), dir);
        std::fclose(f);
    }
    std::string name = self;
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.find("fail") != std::string::npos ? 1 : 0;
}
