#pragma once

namespace catalogue {

// Declares data types 2 to 6 and remembers the numbers the builder gives them.
void DeclareDataTypes();

}  // namespace catalogue
