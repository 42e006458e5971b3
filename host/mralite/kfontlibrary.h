#pragma once
// The host's font library: the installed font families (UTF-16 names) and
// their faces, the system's look-up of a family by name, and fonts that the
// process registers from files for itself. Names handed out stay valid while
// their library lives.
#include <QtGlobal>

typedef struct KFT_LibraryRec_ *KFT_Library;
typedef struct KFT_FaceRec_ *KFT_Face;

extern "C" {
// 0 on success.
Q_DECL_EXPORT int _mra_KFT_CreateLibrary(KFT_Library *library);
Q_DECL_EXPORT void _mra_KFT_DestroyLibrary(KFT_Library library);
Q_DECL_EXPORT int _mra_KFT_GetFamilyCount(KFT_Library library);
// The family name at index, zero-terminated; null outside the range.
Q_DECL_EXPORT const ushort *_mra_KFT_GetFamily(KFT_Library library, int index);
// Non-zero with *face set when the library has a face of that family (exact name).
Q_DECL_EXPORT int _mra_KFT_GetFace(KFT_Library library, const ushort *family, int index, KFT_Face *face);
Q_DECL_EXPORT void _mra_KFT_ReleaseFace(KFT_Face face);
// Non-zero when the system knows the family (names compare without regard
// to case); the system's name goes to buffer when one is given.
Q_DECL_EXPORT int KFT_GetSysFamily(const ushort *family, ushort *buffer, int bufferSize, int flags);
// Registers the font file for this process only; non-zero when the file held
// a font. The further arguments are the host's registration options.
Q_DECL_EXPORT int KFT_AddPrivateFont(const ushort *filePath, int a, int b, int c, int d, int e, int f);
// Drops the private registrations whose font has that family name; non-zero
// when one was dropped.
Q_DECL_EXPORT int KFT_RemovePrivateFont(const ushort *familyName);
}
