// The drawing toolbox is one per process and shared by every full K-line chart: each chart
// holds it while it lives, and the last chart to let go deletes it (the tools' default styles
// are written then). No chart deletes it while another still holds it.
// Message thread only.
#pragma once

class CDrawLineTools;

class SharedToolbox {
public:
    // Takes a hold on the toolbox, making it when there is none.
    SharedToolbox();
    // Lets go; the last hold deletes the toolbox.
    ~SharedToolbox();
    SharedToolbox(const SharedToolbox&) = delete;
    SharedToolbox& operator=(const SharedToolbox&) = delete;

    CDrawLineTools& get() const;
    static int holders();
};
