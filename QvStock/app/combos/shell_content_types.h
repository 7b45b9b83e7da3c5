// Registers the page framework's own content types with the content factory: the tabbed
// combination ("CombineComponent"), the single-security column ("SingleStockInfo"), the side bar
// ("SliderBar") and the multi-security chart grid ("MultiStockChart"). Called once at start-up,
// before the first page is laid out; a second call changes nothing.
#pragma once

void registerShellContentTypes();
