// The content types of the program. The shell registers its own page containers: the tabbed
// combination ("CombineComponent"), the single-security column ("SingleStockInfo"), the side bar
// ("SliderBar") and the multi-security chart grid ("MultiStockChart"); each subsystem registers its
// own types in its one registration function. Called at start-up (and by the screenshot
// programs), before the first page is laid out, never from static initialisation: test programs
// register their own doubles under these names. A second call changes nothing.
// Message thread only.
#pragma once

// The shell's page containers only.
void registerShellContentTypes();
// The shell's page containers and every subsystem's types.
void registerContentTypes();
