#pragma once

// The page a browser box shows while a form is being designed (GBK HTML).
extern const char kDesignHelpPage[];
