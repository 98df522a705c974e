// Print layout settings: stored per user, restored at start-up.
#include "forms/main/Unit1.h"

void TForm1::bsSkinButton_SaveExClick() { }

void TForm1::RzRadioButton_AreaColClick() { }

void TForm1::RzRadioButton_AreaNameClick() { }

void TForm1::LoadPrintSettings() { }
