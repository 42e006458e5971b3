#pragma once
// The application's file-dialog service, whether saving a copy of the
// active document is allowed now, and the application's default save folder.
#include "mra/krostringsmap.h"

#include <QString>

struct IKApplication;

// Dialog kinds of the service.
enum KFileDialogKind : int {
    kFileDialogSaveAsPicture = 0x3001,
};

class KFileDialogService
{
public:
    virtual ~KFileDialogService() = default;
    // Shows the dialog of the kind, modally, with the parameter map. A value
    // above 0 when the user confirmed; *result then names the answer map
    // ("FileNames", "OpenSavedFile"), which the service keeps until the next
    // dialog.
    virtual int showDialog(int kind, IROStringsMap *params, IROStringsMap **result) = 0;
};

// The application's service; null when the host has none.
KFileDialogService *fileDialogService();
// Whether a copy of the active document may be saved now.
bool FireDocSaveAsEnable(IKApplication *application, bool enable);
// The folder the application proposes for saving; empty when it has none.
QString applicationDefaultSaveFolder();
