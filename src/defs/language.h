// The language file config/language/<Language option>: the numbered
// interface texts and the display names of materials and components.
// Read once at start-up, before the block-menu categories are built.
#pragma once

#include <array>
#include <cstdio>
#include <string>

// Entries of the interface-text table; entry 0 is always empty.
constexpr int kInterfaceTextCapacity = 1024;
// Longest interface line kept (longer lines are cut).
constexpr int kInterfaceLineWidth = 191;
// Longest display name kept (longer names are cut).
constexpr int kDisplayNameWidth = 63;

// The interface texts the game shows by name: each is its line in the file.
enum InterfaceTextId : int {
    TextShipYardLater = 9,
    TextReturnToShip = 10,
    TextShipYard = 12,
    TextSettings = 14,
    TextQuit = 15,
    TextOnlinePlay = 20,
    TextInvertMouse = 26,
    TextShowAimReticle = 27,
    TextInertialDampening = 28,
    TextNotInDemo = 38,
    TextBackToGame = 39,
    TextGraphics = 40,
    TextMusicVolume = 46,
    TextSound = 47,
    TextCrosshair = 48,
    TextAntiAliasing = 54,
    TextAutomaticFacing = 61,
    TextMaterials = 62,
    TextComponents = 63,
    TextContinueBuilding = 65,
    TextControls = 69,
    TextInterface = 70,
    TextFullScreen = 71,
    TextAfterRestart = 72,  // "takes effect after a restart"
    TextVoxelBudget = 73,
    TextHighQualityTransparency = 74,
    TextBlockUpdates = 76,
    TextFieldOfView = 77,
    TextDone = 78,
    TextResetToDefaults = 79,
    TextMouseSensitivity = 80,
    TextSoundEnabled = 81,
    TextAdvanced = 82,
    TextCollisions = 83,
    TextThreadedInput = 84,
    TextHighQualityFlashlight = 86,
    TextLevelOfDetail = 89,
    TextNoSoundDevice = 96,  // after "Sound Enabled" when no device opened
    TextFirstAction = 97,    // 97 on: the bindable actions' names, in the controls' order
    TextPressKey = 114,
    TextUsedTwice = 115,
    TextResetControls = 116,
    TextInterfaceScale = 117,
    TextTypeToFilter = 118,
    TextScreenshotSaved = 119,
    TextFlashlightOn = 120,
    TextFlashlightOff = 121,
    TextShipColumn = 122,  // the ship yard's column heads
    TextBlocksColumn = 123,
    TextMassColumn = 124,
    TextLastSavedColumn = 125,
    TextCurrentShip = 126,      // after the current ship's name
    TextFirstYardButton = 127,  // 127 on: New, Open, Rename, Duplicate, Delete, Blueprints, Back
    TextBack = 133,
    TextPickBlueprint = 134,
    TextNoBlueprints = 135,
    TextRenameHint = 136,
    // The ship yard's outcomes; {1} and {2} stand for the names.
    TextYardNewShip = 137,
    TextYardOpened = 138,
    TextYardRenamed = 139,
    TextYardCopied = 140,
    TextYardDeletedKept = 141,
    TextYardDeleted = 142,
    TextYardBlueprint = 143,
    TextYardBlueprintReady = 144,
    TextYardFailed = 145,  // {1} is one of the outcomes above
    // The HUD's save notices; {1} is a file, {2} the system's reason.
    TextNotSaved = 146,
    TextLoadedDamaged = 147,
    TextLoadedCut = 148,
    TextTooCloseToPlace = 149,
    TextReach = 150,           // {1} the reach in blocks
    TextBlueprintSaved = 151,  // {1} the blueprint's name
    TextNoMatches = 152,
    TextFrameRate = 153,  // {1} frames per second, {2} the detail in per cent
    TextNothingToSave = 154,
    TextKeyHelpTitle = 155,
    TextKeyHelpButton = 156,  // the main menu's button
    TextBuildingTools = 157,
    TextFirstToolHelp = 158,  // 158 on: the key help's tool lines, {Action} names a binding
    TextLastToolHelp = 169,
    TextRebindHint = 170,  // below the Controls tab's bindings while one waits
    TextWindowSize = 171,
    // Playing together: the join page, the HUD's lines and the ship yard's transfers.
    TextJoinServer = 172,
    TextHostGame = 173,
    TextLeaveServer = 174,
    TextServerAddress = 175,  // {1}: the address
    TextPlayerName = 176,     // {1}: the name
    TextChange = 177,
    TextAddressHint = 178,
    TextNameHint = 179,
    TextHostFailed = 180,
    TextPlayerJoined = 181,  // {1}: the player's name
    TextPlayerLeft = 182,
    TextPlayersHead = 183,
    TextReceivingShips = 184,  // {1}: the share that came, in per cent
    TextYardUpload = 185,      // the ship yard's buttons while joined
    TextYardDownload = 186,
    TextYardUploaded = 187,    // {1}: the ship
    TextYardDownloaded = 188,  // {1}: the server's ship, {2}: the name it was saved as
    TextYardNotJoined = 189,
    TextStarLight = 190,
    TextAmbientOcclusion = 191,
    // The join page's passwords, shown as stars; {1}: one star per character.
    TextPassword = 192,
    TextServerPassword = 193,
    TextPasswordHint = 194,
    TextServerPasswordHint = 195,
};
// The highest text the game names; a file whose texts end before it lacks some.
constexpr int kLastNamedText = TextServerPasswordHint;

// Interface text k is line k of the file, up to and including "0 #MatStart".
extern std::array<std::string, kInterfaceTextCapacity> InterfaceTexts;

// Reads the file named by the Language option and sets the texts and names.
// Returns 1 on success, 0 when the file cannot be opened.
int LoadLanguage();
// Opens the file in config/language/ that the Language option names; null
// when it cannot be opened or the option is anything but a plain file name.
std::FILE* OpenLanguageFile();
// The same over an open stream; LoadLanguage and the fuzzer use it.
int ReadLanguage(std::FILE* file);

// Interface text by number; any number without a text answers "".
const char* InterfaceText(int number);
// The same, or fallback where the file has no line for it (a file written
// before the text was added).
const char* InterfaceTextOr(int number, const char* fallback);

// The pattern with each "{1}" and "{2}" replaced by first and second, in
// one pass: a name that holds "{2}" itself stays as it is.
std::string FillText(const char* pattern, const std::string& first, const std::string& second = std::string());
