// The catalogue's registrations, run by the start-up in this order against the
// library builder. The order fixes the numbering: the unit method is command 0,
// the browser-box unit is data type 1.
#pragma once

void DeclareBrowserUnit();
void RegisterCommands();
void DeclareConstants();
