#pragma once
// The program's clock on the stand-in's virtual clock: GetTickCount and
// Sleep, as the program's own modules import them, lead to the stand-in.

// Takes over those imports in every module of the program's own folder (the
// stand-in's DLLs aside) that has not been taken over yet. A module the
// program loads later is taken at the stand-in's next open.
void standin_take_clock_imports();
