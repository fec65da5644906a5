#pragma once

class TSluzbyDat;

// The data's texts for the user (TSpolecne::zprava) shown in message boxes, each when the data module
// gives it, before it goes on. Once for a data module; the main window does it when it is made, before the
// first connection.
void UkazujZpravy(TSluzbyDat& data);
