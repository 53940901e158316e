// An account's rounds and favourite questions, kept on this device only.
import { readJson, writeJson } from '../../lib/storage.js';
import { isRecord } from '../../lib/values.js';

/**
 * @param {object} options
 * @param {string} options.name of the course
 * @param {Pick<Storage, 'getItem' | 'setItem'>} options.storage
 * @param {() => string} options.getOwnerId without an owner nothing is stored
 * @param {(message: string) => void} options.notify
 */
export function createRoundStore({ name, storage, getOwnerId, notify }) {
  /** @type {{ ownerId: string, progress: Record<string, unknown>, favoriteIds: string[] } | null} */
  let loaded = null;

  /** @param {'progress' | 'favorites'} kind */
  const keyOf = (kind) => `lumaquill_${name}_${kind}_v1:${getOwnerId()}`;

  function records() {
    const ownerId = getOwnerId();
    if (loaded?.ownerId === ownerId) return loaded;
    const [progress, favorites] = [
      readJson(storage, keyOf('progress')),
      readJson(storage, keyOf('favorites')),
    ];
    loaded = {
      ownerId,
      progress: isRecord(progress) ? progress : {},
      favoriteIds: Array.isArray(favorites) ? favorites : [],
    };
    return loaded;
  }

  return {
    /** @param {string} key */
    storedRound: (key) => records().progress[key],

    /**
     * The round is kept in memory even when the storage refuses it, so the learner can go on.
     * @param {string} key
     * @param {import('./round.js').Round} round
     */
    saveRound(key, round) {
      const { ownerId, progress } = records();
      progress[key] = round;
      if (ownerId && !writeJson(storage, keyOf('progress'), progress)) notify('练习进度保存失败，请重试');
    },

    /** @param {string} id */
    isFavorite: (id) => records().favoriteIds.includes(id),

    /** @param {string} id */
    toggleFavorite(id) {
      const own = records();
      const others = own.favoriteIds.filter((other) => other !== id);
      const toggled = others.length < own.favoriteIds.length ? others : [...others, id];
      if (own.ownerId && writeJson(storage, keyOf('favorites'), toggled)) own.favoriteIds = toggled;
      else notify('收藏保存失败，请重试');
    },

    forget: () => void (loaded = null),
  };
}
