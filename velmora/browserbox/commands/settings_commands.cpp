#include "browserbox/commands/settings_commands.h"

namespace settings_command {

void SetViewProxy(const CommandArgs& in, CommandResult&) {
  EngineView* view = FindUnitView(in.Unit(1));
  if (!view) return;
  OwnedText server = in.Text(3);
  OwnedText user = in.Text(5);
  SecretText password = in.Secret(6);
  // The record keeps the low 16 bits of the port.
  view->SetViewProxy(in.Int(2), server.get(), static_cast<uint16_t>(in.Uint(4)), user.get(), password.get());
}

}  // namespace settings_command
