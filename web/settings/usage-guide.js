import { html } from '../lib/html.js';
import { canManageTeacherContent, isAdmin } from '../lib/roles.js';
import { card, disclosure, page } from '../ui/index.js';

/** @import { RoleHolder } from '../lib/roles.js' */

const QUICK_START = ['选词书', '定目标', '学习', '按时复习'];

/** @type {{ title: string, icon: string, shownTo?: (profile: RoleHolder) => boolean, items: Record<string, string> }[]} */
const GROUPS = [
  {
    title: '开始学习',
    icon: 'study',
    items: {
      选择词书: '在“词书”中选择单词书或词组书，也可以导入自己的词书；换书不会丢失已有进度。',
      完成今日任务: '在首页点“新学”和“复习”完成当天的任务，每日数量在“我的”中调整，凌晨 4 点开始新的一天。',
      认识度与三轮学习:
        '每个新词要通过三轮练习才算完成初学，之后按你的作答情况安排复习，答错的词会更早再次出现。',
      复习范围: '“复习历史范围”决定哪些到期词进入今日任务，范围之外的到期词会留在“历史积压”中。',
    },
  },
  {
    title: '查词与内容工具',
    icon: 'search',
    items: {
      全局查词: '登录后点“查词”或按 Ctrl+K，输入英文单词、词组或中文释义即可查询。',
      我的单词本: '学习或查词时点收藏，之后在“我的收藏”中分本整理、练习和导出。',
      'AI 记忆文章': '在“AI编故事背单词”中把要记的词编成短文，喜欢的可以收藏；需要先配置好 AI 接口。',
      听力与默写: '“随身听”连续播放单词，“随手拼”听音拼写，“默写导出”生成可以打印的默写纸。',
      易错辨析: '在首页打开“易错辨析”，成组练习拼写或意思相近的词。',
    },
  },
  {
    title: '数据与测评',
    icon: 'stats',
    items: {
      学习数据: '在“数据”中查看每天的学习量、正确率和学习时长。',
      词汇量测试: '从“我的 › 我的词汇量”进入，用一组限时题估算词汇量，并与以往的结果比较。',
      学习报告: '日报和周报汇总一段时间的学习情况，可以导出为 PDF，与教师或家长分享。',
      纠错反馈: '发现释义或例句有误时，在学习页的“更多”中提交，并在“我的反馈”中查看处理结果。',
    },
  },
  {
    title: '账户与设备',
    icon: 'account',
    items: {
      云端同步: '学习记录先保存在本机，再自动同步到你的账号，同步状态显示在“我的”页顶部。',
      提醒与显示: '在“我的”中设置每日提醒、字号和界面皮肤；提醒只在澜羽打开时出现。',
      离线与更新: '已缓存的词书可以离线学习，记录会在恢复连接后上传；点“检查更新”可获取新版本。',
    },
  },
  {
    title: '教学功能',
    icon: 'graduate',
    shownTo: canManageTeacherContent,
    items: {
      教师词书: '创建并发布教师词书，再把它布置给自己的学生。',
      任务与报告:
        '在“教学管理”中点“邀请学生”（或在“我的”页点账号卡片上的身份按钮），用邮箱邀请学生；对方在首页同意后，即可布置任务、查看记录和报告。',
      默写管理: '在教师词书中生成默写卷并布置给学生，再到“默写管理”中开放答案、查看学生自评。',
    },
  },
  {
    title: '管理员功能',
    icon: 'shield',
    shownTo: isAdmin,
    items: {
      账号与角色: '在“管理”中打开一个账号，可以修改角色、分配负责人或永久注销。',
      词库纠错: '在“管理”中打开“词库纠错”，筛选、处理或导出用户提交的反馈。',
      'AI 接口': '在“后台 AI 配置”中设置服务商和额度，也可以为个别账号开通自定义接口。',
    },
  },
];

/** @param {RoleHolder} profile */
export function usageGuidePage(profile) {
  const steps = QUICK_START.map((step, index) => html`<li><b>${index + 1}</b>${step}</li>`);
  return page(
    { title: '使用说明', subtitle: '从开始学习到数据与管理', width: 'narrow' },
    card({ title: '快速开始' }, html`<ol class="guide-steps">${steps}</ol>`),
    GROUPS.filter(({ shownTo }) => shownTo?.(profile) ?? true).map(guideGroup),
  );
}

/**
 * @param {(typeof GROUPS)[number]} group
 * @param {number} index
 */
function guideGroup({ title, icon, items }, index) {
  const entries = Object.entries(items).map(([name, help]) => html`<dt>${name}</dt><dd>${help}</dd>`);
  return disclosure(
    { title, icon, aside: `${entries.length} 项`, open: index === 0 },
    html`<dl class="guide-items">${entries}</dl>`,
  );
}
