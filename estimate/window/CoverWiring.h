#pragma once
// The dialogs of the cover and of the name and note libraries, made with the program's other dialogs and given
// what they need of the main window: the cover-data picker (TFTITLEDATA, handed to the cover sheet), the name
// and note selection (TfDATASELECT_Dlg, object name "fDATASELECT_Dlg") and the duplication options (Tfestcopy,
// object name "festcopy"). Safe to call more than once.

class TFESTIMATE;

void CreateCoverDialogs(TFESTIMATE& window);
