const FUNCTION_WORDS = {
  determiners: `a an the this that these those each every either neither some any no all both few many much more most
    other another such own same`,
  conjunctions: `and or but nor so yet if because although though while whereas unless until since than as whether`,
  prepositions: `about above across after against along among around at before behind below between by down during for
    from in into near of off on onto out over per through to toward towards under up upon with within without`,
  pronouns: `i me my mine myself you your yours yourself yourselves he him his himself she her hers herself it its
    itself we us our ours ourselves they them their theirs themselves who whom whose which what`,
  auxiliaries: `be am is are was were been being have has had having do does did doing can cannot could may might must
    shall should will would ought`,
  adverbs: `not also just only very too then there here when where why how again once`,
  contractions: `i'm i've i'll i'd you're he's she's it's we're they're that's there's let's isn't aren't wasn't weren't
    don't doesn't didn't haven't hasn't can't couldn't won't wouldn't`,
};

/** Words that every text is full of. They are offered like any other, but are not selected at first. */
export const STOP_WORDS = new Set(Object.values(FUNCTION_WORDS).flatMap((words) => words.split(/\s+/)));
