import { html } from '../../../lib/html.js';
import {
  appIcon,
  badge,
  button,
  cluster,
  emptyState,
  meaningMarkup,
  page,
  progressBar,
  progressRing,
  sheet,
} from '../../../ui/index.js';
import { whatFollows } from '../core/spelling.js';
import {
  does,
  emptyScope,
  favoriteButtons,
  modeSetting,
  part,
  pronunciationButton,
  scopeSetting,
  wordMarkup,
} from './pieces.js';

/** @import { SpellingRound } from '../core/spelling.js' */
/** @import { ScreenOptions } from './index.js' */

const MODES = [
  { value: 'pronunciation', title: '听发音拼写', text: '听单词的读音，写出它' },
  { value: 'meaning', title: '看释义拼写', text: '看中文释义，写出单词' },
];
const NEXT_LABELS = { item: '下一题', review: '进入错词复习', result: '查看本轮结果' };

/**
 * @param {Pick<ScreenOptions, 'sourceName' | 'items'>} options
 * @param {SpellingRound} round
 */
export function spellingLayout({ sourceName, items }, round) {
  const actions = button('设置', { icon: 'sliders', ...does('settings') });
  return page({ title: '随手拼', subtitle: sourceName, actions }, items.length ? body(round) : emptyScope());
}

/** @param {SpellingRound} round */
function body(round) {
  if (round.finished) return completion(round);
  if (!round.started) {
    const actions = button('选择拼写方式', { variant: 'primary', ...does('settings') });
    return emptyState(`本轮共 ${round.queue.length} 个词`, {
      icon: 'keyboard',
      text: '拼错的词会在最后再练一遍。',
      actions,
    });
  }
  // The field is not a part, so that nothing but the screen itself changes what is typed.
  return html`<section class="card audio-card">
    ${part('top')}${part('stage')}
    <form id="audioSpellingForm" class="audio-deck audio-spelling" novalidate>
      <input class="audio-answer" name="answer" lang="en" aria-label="输入英文拼写" placeholder="输入英文拼写"
        autocomplete="off" autocapitalize="off" spellcheck="false" maxlength="500">
      ${part('submit')}
    </form>
  </section>`;
}

/**
 * @param {SpellingRound} round
 * @param {StudyItem} item
 * @param {AudioSettings} settings
 * @param {boolean} isFavorite
 */
export function spellingParts(round, item, settings, isFavorite) {
  const { index, queue, reviewing, result } = round;
  const percent = ((index + Number(Boolean(result))) / queue.length) * 100;
  const label = result ? NEXT_LABELS[whatFollows(round)] : '提交答案';
  return {
    top: html`<span class="audio-count">${index + 1} / ${queue.length}</span>${reviewing && badge('错词复习', 'warning')}
      ${progressBar(percent, { label: '拼写进度' })}${cluster(favoriteButtons(isFavorite))}`,
    stage: result ? feedback(result, item, settings) : prompt(item, settings),
    submit: button(label, { variant: 'primary', size: 'large', type: 'submit' }),
  };
}

/** @type {(item: StudyItem, settings: AudioSettings) => import('../../../lib/html.js').Content} */
function prompt(item, { dictationMode }) {
  if (dictationMode === 'meaning')
    return html`<div class="audio-meaning is-prompt">${meaningMarkup(item, '这个词暂无中文释义，请切换到听发音模式')}</div>`;
  return html`<button type="button" class="audio-speaker" data-audio-action="speak-word">
    <span>${appIcon('volume')}</span>播放发音
  </button>`;
}

/**
 * @param {NonNullable<SpellingRound['result']>} result
 * @param {StudyItem} item
 * @param {AudioSettings} settings
 */
function feedback({ correct, answer }, item, { accent }) {
  return html`
    <p class="audio-verdict ${correct ? 'is-right' : 'is-wrong'}" role="status">
      ${appIcon(correct ? 'success' : 'error')}${correct ? '拼写正确！' : '再留意一下正确拼写'}
    </p>
    ${wordMarkup(item)}${pronunciationButton(item, accent)}
    <div class="audio-meaning">${meaningMarkup(item, '暂无释义')}</div>
    ${!correct && html`<p class="muted">你的答案：${answer || '（未填写）'}</p>`}
  `;
}

/** @param {SpellingRound} round */
function completion({ correct, answered, reviewing, reviewCorrect, reviewAnswered }) {
  const percent = answered ? Math.round((100 * correct) / answered) : 0;
  const remaining = reviewAnswered - reviewCorrect;
  return html`<section class="card audio-card audio-result">
    ${progressRing(percent, { label: '正确率', text: `${percent}%` })}
    <h2>本轮随手拼完成</h2>
    <p>${reviewing ? '首轮答对' : '答对'} ${correct} / ${answered}，正确率 ${percent}%</p>
    ${reviewing && html`<p>错词复习答对 ${reviewCorrect} / ${reviewAnswered}${remaining > 0 && `，仍需练习 ${remaining} 个`}</p>`}
    ${cluster(
      button('再来一轮', { variant: 'primary', size: 'large', ...does('restart') }),
      button('回到首页', { size: 'large', route: 'home' }),
    )}
  </section>`;
}

/**
 * @param {Pick<ScreenOptions, 'scope' | 'scopes' | 'items'>} options
 * @param {string} dictationMode
 */
export function spellingSheet(options, dictationMode) {
  const actions = button('开始拼写', {
    variant: 'primary',
    disabled: !options.items.length,
    ...does('start'),
  });
  return sheet(
    { title: '随手拼设置', subtitle: `当前范围共 ${options.items.length} 个词`, actions },
    scopeSetting(options),
    modeSetting('拼写方式', dictationMode, MODES),
  );
}
