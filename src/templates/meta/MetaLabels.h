// The enumeration label lists of the meta tables, one definition per distinct list so that entries
// sharing a list share its address. A list holds one label per line; a trailing line feed adds an
// empty last label that no entry uses.
#pragma once

namespace MetaLabels
{
// clang-format off
inline constexpr char offOn                [] = "Off\nOn";
// Declaring each list inline gives it one address across all translation units, and keeping it an
// array instead of a pointer preserves the length that labelCount deduces. A label's index is its
// position counted from 0, here Off 0 and On 1, so inserting or reordering labels changes what an
// existing index means; appending before any trailing line feed does not.
inline constexpr char monoStereoRouting    [] = "MoInMoOut\nMoInStOut\nStInMoOut\nStInStOut";
inline constexpr char mixCopyLToR          [] = "Mix\nCopy L To R";
inline constexpr char normalNoTrails       [] = "Normal\nNo Trails";
inline constexpr char delaySubType         [] = "Digital\nDual\nPingPong\nReverse";
inline constexpr char eqType               [] = "Bypass\nLoCut\nHiCut\nLoShlv\nHiShlv\nParEQ";
// labelCount meets four line feeds here, reaches 5 and takes one off for the trailing one, so
// choice gives the range 0 to 3.
inline constexpr char eqSlope              [] = "3 dB/oct\n6 dB/oct\n9 dB/oct\n12 dB/oct\n";
inline constexpr char delaySubdivision     [] = "4.\n4\n4-3\n8.\n8\n8-3\n16\n4+8\n4+8.\n8.+8\n8.+16";
// The xxx entry holds index 0, which puts Mono at 1 and Stereo at 2. monoStereo has them at 0 and
// 1, so the two lists cannot be swapped without shifting the index.
inline constexpr char xxxMonoStereo        [] = "xxx\nMono\nStereo";
inline constexpr char upMidDown            [] = "Up\nMid\nDown";
inline constexpr char internalPost         [] = "Internal\nPost";
// softClipType and softClipTypeShort spell the same eleven choices more briefly in the same order.
// Keep the three in step, so that an index such as 8 selects the matching entry in each.
inline constexpr char clipType             [] = "None\nHard\n2nd Linear High\n2nd Curved Low\n3rd Linear High\n3rd Curved Low\n4th Linear High\n4th Curved Low\nNerrin Part\nParametric EQ - Tollane\nDirty Square Root";
inline constexpr char inertiaType          [] = "Exp\nSoft";
// This is delaySubdivision with 2 put in front, so every shared label sits one index higher: "4."
// is 0 there and 1 here.
inline constexpr char tapeSubdivision      [] = "2\n4.\n4\n4-3\n8.\n8\n8-3\n16\n4+8\n4+8.\n8.+8\n8.+16";
// The nine labels match the first nine of modulationType, which adds TZFlaAltn at index 9. The
// range here therefore ends at 8.
inline constexpr char modulationTypeNine   [] = "Classic Cho\nAdv.Cho\nClassic Fla\nAdv.Flanger\nVibrato\nVib.Ramp\nTriChorus\nTriChoAltn\nTZFlanger\n";
inline constexpr char lfoWaveform          [] = "Sine\nSine2\nSine4\nTriangle\nSine of Cosine";
inline constexpr char subdivisionShort     [] = "4\n8.\n4+8.";
inline constexpr char yesNo                [] = "Yes\nNo";
inline constexpr char mutedBypassed        [] = "Muted\nBypassed";
// The polarity is the reverse of yesNo: index 1 reads Yes here and No there, so picking the wrong
// list inverts the displayed meaning.
inline constexpr char noYes                [] = "No\nYes";
inline constexpr char pitchSubtype         [] = "Pitch\nV1V2\nWham\nDetune";
inline constexpr char voiceSelect          [] = "None\n1\n1+2\n2";
// Off takes index 0 and Unison 25, so a numbered interval n sits at n + 25: -24 at 1, -1 at 24, 1
// at 26 and 24 at 49. The two custom entries follow at 50 and 51, which makes 52 labels once the
// trailing line feed is discounted.
inline constexpr char harmonyInterval      [] = "Off\n-24\n-23\n-22\n-21\n-20\n-19\n-18\n-17\n-16\n-15\n-14\n-13\n-12\n-11\n-10\n-9\n-8\n-7\n-6\n-5\n-4\n-3\n-2\n-1\nUnison\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n22\n23\n24\n-Custom\n+Custom\n";
inline constexpr char fftWindow            [] = "Bartlett\nBlackman\nGaussian\nHamming\nHann\nHarris\nKaiser\nRectangular\nTriangle";
inline constexpr char softClipType         [] = "None\nHard\n2nd Lin Hi\n2nd Cur Lo\n3rd Lin Hi\n3rd Cur Lo\n4th Lin Hi\n4th Cur Lo\nNerrin\nParametric EQ\nDirty SQ Root";
inline constexpr char downUp               [] = "Down\nUp";
inline constexpr char phaserOrderLeft      [] = "4\n8\n10";
// Left and right orders share an index range of 0 to 2 but not its meaning: index 1 is 8 in
// phaserOrderLeft and 6 here. The Named variants keep the same two orders.
inline constexpr char phaserOrderRight     [] = "4\n6\n8";
inline constexpr char lowHigh              [] = "Low\nHigh";
inline constexpr char monoStereo           [] = "Mono\nStereo";
inline constexpr char vibeSubtype          [] = "Modern\nVintage\nVintage2\nSimple";
inline constexpr char vibeSpeedSelect      [] = "Weight\nDefault\nHigh";
// Live3 comes before Live1 and Live2, at indices 10, 11 and 12. Sorting them would relabel those
// indices.
inline constexpr char reverbType           [] = "Hall1\nHall2\nCathdrl\nChurch\nClub\nRoom\nSmlRoom\nBox\nAmbient\nQVPlate\nLive3\nLive1\nLive2\nSpring";
inline constexpr char dynamixMode          [] = "Off\nPositive\nInverse";
inline constexpr char shortLong            [] = "Short\nLong";
// After Off at 0 the frequencies run ten to a decade: 100 is index 7, 1000 is 17 and 10000 is 27.
// The last index is 29.
inline constexpr char crossoverFrequency   [] = "Off\n25\n32\n40\n50\n63\n80\n100\n125\n160\n200\n250\n315\n400\n500\n630\n800\n1000\n1250\n1600\n2000\n2500\n3150\n4000\n5000\n6300\n8000\n10000\n12500\n16000";
inline constexpr char compressionRatio     [] = "Off\n1.03:1\n1.06:1\n1.12:1\n1.18:1\n1.25:1\n1.32:1\n1.40:1\n1.50:1\n1.60:1\n1.70:1\n1.80:1\n1.90:1\n2.00:1\n2.5:1\n3.2:1\n4.0:1\n5.6:1\n8.0:1\n16.0:1\n32.0:1\n64.0:1\nInf:1";
inline constexpr char compressorAttack     [] = "0.3 ms\n0.5 ms\n0.7 ms\n1.0 ms\n1.4 ms\n2.0 ms\n3.0 ms\n5.0 ms\n7.0 ms\n10.0 ms\n14.0 ms\n20.0 ms\n30.0 ms\n50.0 ms\n70.0 ms\n100.0 ms";
// The unit changes inside the list: 700 ms is index 15 and 1.0 s is index 16, so a label's number
// cannot be read without its unit.
inline constexpr char compressorRelease    [] = "2.0 ms\n3.0 ms\n5.0 ms\n7.0 ms\n10.0 ms\n14.0 ms\n20 ms\n30 ms\n50 ms\n70 ms\n100 ms\n140 ms\n200 ms\n300 ms\n500 ms\n700 ms\n1.0 s\n1.4 s\n2.0 s\n3.0 s\n5.0 s\n7.0 s";
// The entries mirror compressionRatio index by index, with the two sides of the ratio exchanged.
// Index 13 is 2.00:1 there and 1:2.00 here, and both end with infinity at 22.
inline constexpr char expansionRatio       [] = "Off\n1:1.03\n1:1.06\n1:1.12\n1:1.18\n1:1.25\n1:1.32\n1:1.40\n1:1.50\n1:1.60\n1:1.70\n1:1.80\n1:1.90\n1:2.00\n1:2.5\n1:3.2\n1:4.0\n1:5.6\n1:8.0\n1:16.0\n1:32.0\n1:64.0\n1:Inf";
// The first four labels agree with lfoWaveform, but index 4 is Random here and Sine of Cosine
// there.
inline constexpr char tremoloWaveform      [] = "Sine\nSine2\nSine4\nTriangle\nRandom\nSquare";
inline constexpr char barTempo             [] = "1\n1/2D\n1/2\n1/2T\n1/4D\n1/4\n1/4T\n1/8D\n1/8\n1/8T\n1/16D\n1/16\n1/16T\n1/32D\n1/32\n1/32T";
// Disabled at index 0 pushes each barTempo label up by one, so 1/4 moves from 5 to 6.
inline constexpr char barTempoOrDisabled   [] = "Disabled\n1\n1/2D\n1/2\n1/2T\n1/4D\n1/4\n1/4T\n1/8D\n1/8\n1/8T\n1/16D\n1/16\n1/16T\n1/32D\n1/32\n1/32T";
inline constexpr char tremoloSubdivision   [] = "1/4\n1/4T\n1/8\n1/8T\n1/16\nSequence\nCustom";
inline constexpr char musicalKey           [] = "C\nC#\nD\nD#\nE\nF\nF#\nG\nG#\nA\nA#\nB";
inline constexpr char harmonyScale         [] = "Ionian\nDorian\nPhrygian\nLydian\nMixolydian\nAeolian\nLocrian\nPentatonic Minor\nPentatonic Major\nBlues\nDim Halftone\nDim Whole Tone\nWhole Tone\nAsc Melodic Minor\nHarmonic Minor\nSuper Locrian\nLydian Flat 7th\nPhrygian Major";
inline constexpr char latchingMomentary    [] = "Latching\nMomentary";
// Without the None of voiceSelect each label sits one index lower: 1+2 is 1 here and 2 there.
inline constexpr char voiceSelectTwo       [] = "1\n1+2\n2";
// Unison is the middle at index 8, and the steps count from 2 on both sides of it, because unison
// already stands for the first step. So 3 is index 10 and -3 is index 6, with the octaves at 0 and
// 16.
inline constexpr char harmonyStep          [] = "-1 Oct\n-8\n-7\n-6\n-5\n-4\n-3\n-2\nUnison\n2\n3\n4\n5\n6\n7\n8\n+1 Oct";
// The first six labels match harmonyScale, but index 6 is Custom here and Locrian there.
inline constexpr char harmonyScaleShort    [] = "Ionian\nDorian\nPhrygian\nLydian\nMixolydian\nAeolian\nCustom";
inline constexpr char sustainLayers        [] = "L1\nL2\nL3\nInfinite";
inline constexpr char footswitchState      [] = "Released\nPressed\nWemping\nHeld\nUndefined";
inline constexpr char aB                   [] = "A\nB";
// Both labels read the same, yet the list still yields two indices, 0 and 1.
inline constexpr char noUse                [] = "NoUse\nNoUse";
inline constexpr char pedalDelayType       [] = "4715\nAnalog\nTape\nLoFi\nDynamic\nModulated\nPingPong\nSlap\nReverse\nLooper\nSonoPlate";
inline constexpr char modulationType       [] = "Classic Cho\nAdv.Cho\nClassic Fla\nAdv.Flanger\nVibrato\nVib.Ramp\nTriChorus\nTriChoAltn\nTZFlanger\nTZFlaAltn\n";
inline constexpr char phaserOrderLeftNamed [] = "4 Order\n8 Order\n10 Order\n";
inline constexpr char phaserOrderRightNamed[] = "4 Order\n6 Order\n8 Order\n";
inline constexpr char analogDigitalRouting [] = "AD plus DA\nAA plus AD\nDD";
inline constexpr char bypassType           [] = "True Bypass\nBuffered Bypass";
inline constexpr char routingSetup         [] = "FX|Delay\nFX|TapeDelay\nLooper";
inline constexpr char loopState            [] = "Stop\nRecord\nOverdub\nPause\nPlay";
inline constexpr char monoStereoLooping    [] = "xxx\nMono Looping\nStereo Looping";
inline constexpr char footSwitchEvent      [] = "RecPlay\nRec\nPlay\nPlayOnce\nUnRedo\nStop\nPause";
// The numbering differs from loopState after Overdub: Pause is 5 here and 3 there. footSwitchEvent
// has a third order, with Pause at 6, so an index belongs to its own list.
inline constexpr char lastCoreEvent        [] = "Stop\nRecord\nOverdub\nPlayback\nPlayOnce\nPause\nUndo\nRedo";
inline constexpr char customScale          [] = "Ionian\nDorian\nPhrygian\nLydian\nMixoLydian\nAeolian\nLocrian\nPentatonic Minor\nPentatonic Major\nBlues\nDim Halftone\nDim Wholetone\nWholetone\nAscending Melodic Minor\nHarmonic Minor\nSuperLocrian\nLydian Flat 7th\nPhrygian Major";
inline constexpr char customScaleShort     [] = "Ionian\nDorian\nPhrygian\nLydian\nMixoLydian\nAeolian\nCustom";
// The step size changes along the list. Off is 0, indices 1 to 19 run from -96 dB to -42 dB in
// steps of 3 dB, and indices 20 to 99 run from -39.5 dB to 0.0 dB in steps of 0.5 dB. In the upper
// part the level is (index - 99) / 2, so index 87 is -6 dB.
inline constexpr char levelSteps           [] = "Off\n-96 dB\n-93 dB\n-90 dB\n-87 dB\n-84 dB\n-81 dB\n-78 dB\n-75 dB\n-72 dB\n-69 dB\n-66 dB\n-63 dB\n-60 dB\n-57 dB\n-54 dB\n-51 dB\n-48 dB\n-45 dB\n-42 dB\n-39.5 dB\n-39 dB\n-38.5 dB\n-38 dB\n-37.5 dB\n-37 dB\n-36.5 dB\n-36 dB\n-35.5 dB\n-35 dB\n-34.5 dB\n-34 dB\n-33.5 dB\n-33 dB\n-32.5 dB\n-32 dB\n-31.5 dB\n-31 dB\n-30.5 dB\n-30 dB\n-29.5 dB\n-29 dB\n-28.5 dB\n-28 dB\n-27.5 dB\n-27 dB\n-26.5 dB\n-26 dB\n-25.5 dB\n-25 dB\n-24.5 dB\n-24 dB\n-23.5 dB\n-23 dB\n-22.5 dB\n-22 dB\n-21.5 dB\n-21 dB\n-20.5 dB\n-20 dB\n-19.5 dB\n-19 dB\n-18.5 dB\n-18 dB\n-17.5 dB\n-17 dB\n-16.5 dB\n-16 dB\n-15.5 dB\n-15 dB\n-14.5 dB\n-14 dB\n-13.5 dB\n-13 dB\n-12.5 dB\n-12 dB\n-11.5 dB\n-11 dB\n-10.5 dB\n-10 dB\n-9.5 dB\n-9 dB\n-8.5 dB\n-8 dB\n-7.5 dB\n-7 dB\n-6.5 dB\n-6 dB\n-5.5 dB\n-5 dB\n-4.5 dB\n-4 dB\n-3.5 dB\n-3 dB\n-2.5 dB\n-2 dB\n-1.5 dB\n-1 dB\n-0.5 dB\n0.0 dB\n";
inline constexpr char modulationWaveform   [] = "Sine\nRand\nEnv\nTrig";
inline constexpr char panRouting           [] = "Off\nDelay\nDirect\nDly+Direct";
inline constexpr char muteMethod           [] = "In\nOut\nBoth";
inline constexpr char subdivisionMode      [] = "Straight\nDotted\nTriplet";
// The notes run from shortest to longest, each twice the one before, opposite to the direction of
// barTempo.
inline constexpr char subdivisionNote      [] = "64\n32\n16\n8\n4\n2\n1";
inline constexpr char filterPosition       [] = "Feedback\nModern";
inline constexpr char debugRandom          [] = "Normal\nMax. Del.\nMin. Del.";
inline constexpr char softClipTypeShort    [] = "None\nHard\n2nd lin. hi\n2nd curved lo\n3rd lin. hi\n3rd curved lo\n4th lin. hi\n4th curved lo\nNrn part\nPeq TL\nDirty sqrt";
// clang-format on
} // namespace MetaLabels
