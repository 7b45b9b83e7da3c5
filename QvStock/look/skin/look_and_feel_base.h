// The program's common look-and-feel: flat drawing of JUCE's widgets in the program's colour ids
// (look/skin/colour_ids.h), a skin image folder and a style index. The black and white skins
// derive from it and fill in colours, folder and index; special-purpose look-and-feels of the
// program derive from it or from a skin.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

class LookAndFeelBase : public juce::LookAndFeel_V3 {
public:
    LookAndFeelBase();
    ~LookAndFeelBase() override;

    // Full path of the skin's image folder, without a trailing separator; empty in the base.
    const juce::String& getResourceFolder() const { return resourceFolder; }
    // 0 black, 1 white; selects the embedded pictures the title bar draws.
    int getStyleIndex() const { return styleIndex; }

    // Where table headers take each column title's justification from (the quote column
    // catalogue installs itself); without one every title is centred. Message thread only.
    using TitleJustificationLookup = std::function<juce::Justification(const juce::String& columnTitle)>;
    static void setTitleJustificationLookup(TitleJustificationLookup lookup);

    // Scroll bar
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isVertical,
                       int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    // Buttons
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool isMouseOver, bool isButtonDown) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& background, bool isMouseOver,
                              bool isButtonDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;
    void drawDrawableButton(juce::Graphics&, juce::DrawableButton&, bool isMouseOver, bool isButtonDown) override;

    // Text editor
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // Popup menu
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    int getMenuWindowFlags() override;

    // Combo box
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;

    // Windows
    void drawResizableWindowBorder(juce::Graphics&, int w, int h, const juce::BorderSize<int>& border,
                                   juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void positionDocumentWindowButtons(juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                       int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                       juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    // Tabbed button bar
    int getTabButtonBestWidth(juce::TabBarButton&, int tabDepth) override;

    // Table header
    void drawTableHeaderBackground(juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn(juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;

    // Progress bar
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                         const juce::String& text) override;

    // The focus mark: a ring in the skin's focus colour a little outside the control that has the
    // keys (over the control's edge where its parent ends there), on every control that asks for
    // one (juce::Component::setHasFocusOutline).
    static constexpr int focusMarkGap = 3;
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent(juce::Component&) override;
    // Whether the keys are in the combo box's own text box: the box then draws its edge in the
    // focus colour, two pixels wide, as the mark.
    static bool editsWithin(const juce::ComboBox& box);

    // Fonts: the Windows face names the program asks for and the default face draw with the CJK face.
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;

protected:
    void setResourceFolder(const juce::String& folder) { resourceFolder = folder; }
    void setStyleIndex(int style) { styleIndex = style; }
    // Sets the hover and toggled button backgrounds from the normal one.
    void deriveButtonColours();
    // A popup-menu separator in the item's area: a dark line over a line in lowerLine's colour.
    void drawPopupMenuSeparator(juce::Graphics& g, const juce::Rectangle<int>& area, juce::Colour lowerLine);
    // Sets the popup-menu font, no taller than an item of the area's height allows.
    void usePopupMenuFont(juce::Graphics& g, const juce::Rectangle<int>& area);
    // A progress in [0, 1) as a bar of the fill colour whose done part is darker, with the text
    // centred over it in the progress text colour; any other progress in JUCE's own way.
    void drawFlatProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                             const juce::String& text, juce::Colour fill, const juce::Font& font);
    // The right-hand part of a popup-menu item in r: the submenu arrow, the text and the
    // shortcut text, in the colour and font already set.
    void drawPopupMenuItemText(juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text,
                               const juce::String& shortcutText, bool hasSubMenu);

private:
    juce::String resourceFolder;
    int styleIndex = 0;
};
