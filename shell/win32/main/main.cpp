/*
 * Hands the Windows entry point to qvxwinmain, whose result becomes the exit code.
 */
#include <windows.h>

#include "shell/win32/shellwin.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrev, LPSTR lpCmdLine, int nCmdShow) {
    return qvx::qvxwinmain(hInstance, hPrev, lpCmdLine, nCmdShow);
}
