// Every area of the page. Each installs itself on the app; see docs/page.md.
import { installAccount } from '../account/area.js';
import { installArticles } from '../articles/area.js';
import { installAssistant } from '../assistant/area.js';
import { installRelaySettings } from '../ai/settings/area.js';
import { installStories } from '../ai/stories/area.js';
import { installLibrary } from '../backend/area.js';
import { installCoaching } from '../coaching/area.js';
import { installClassroom } from '../classroom/area.js';
import { installConfusionLibrary, installCourses } from '../courses/area.js';
import { installDesktop } from '../desktop/area.js';
import { installWordReference } from '../dictionary/area.js';
import { installLookup } from '../dictionary/lookup/area.js';
import { installExternalTools } from '../external-tools/area.js';
import { installFavorites } from '../favorites/area.js';
import { installFeedback } from '../feedback/area.js';
import { installHome } from '../home/area.js';
import { installNotes } from '../notes/area.js';
import { installAudioTraining } from '../practice/audio/area.js';
import { installBookReview } from '../practice/book-review/area.js';
import { installFavoritePractice } from '../practice/favorites/area.js';
import { installDictation } from '../printing/area.js';
import { installReference } from '../reference/area.js';
import { installSettings } from '../settings/area.js';
import { installStudy } from '../study/area.js';
import { installStudyLists } from '../study/lists/area.js';
import { installStudySessions } from '../study/session/area.js';
import { installSync } from '../sync/area.js';
import { installTeaching } from '../teaching/area.js';
import { installUserWordbooks } from '../wordbooks/area.js';

/** @type {((app: App) => void)[]} An area may use, while it installs, only those above it. */
export const AREAS = [
  // One on each line.
  installLibrary,
  installSettings,
  installAccount,
  installHome,
  installDesktop,
  installRelaySettings,
  installWordReference,
  installStudy,
  installSync,
  installStudyLists,
  installConfusionLibrary,
  installStudySessions,
  installCourses,
  installLookup,
  installUserWordbooks,
  installReference,
  installNotes,
  installFavorites,
  installArticles,
  installStories,
  installExternalTools,
  installFeedback,
  installAudioTraining,
  installBookReview,
  installFavoritePractice,
  installAssistant,
  installTeaching,
  installCoaching,
  installClassroom,
  installDictation,
];
